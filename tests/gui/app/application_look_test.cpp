// What start-up sets once for every window: the title of the message boxes that carry the
// application's title, and the tooltip delay.
#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

#include <optional>

#include "app_fakes.h"
#include "gui/app/application_look.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pages/modal_handler.h"

using namespace brelvo::gui;

class ApplicationLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The language is in place before SetUpApplicationLook runs; every row of
        // boxesCarryTheApplicationsTitle then expects the application's display name to equal this
        // entry's value.
        language_.emplace("brelvo=Brelvo 设备管理工具\n");
        SetUpApplicationLook();
    }

    void boxesCarryTheApplicationsTitle_data();
    void boxesCarryTheApplicationsTitle();
    void tooltipsWaitHalfASecond();

private:
    // Optional so the language can be built in initTestCase rather than with the test object; it
    // lives as long as the test object.
    std::optional<brelvo::test::TestLanguage> language_;
};

void ApplicationLookTest::boxesCarryTheApplicationsTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    const QString application = QStringLiteral("Brelvo 设备管理工具");
    QTest::newRow("plain") << static_cast<int>(brelvo::core::BoxKind::kPlain) << application;
    QTest::newRow("titled warning")
        << static_cast<int>(brelvo::core::BoxKind::kTitledWarning) << application;
    // A plain warning is expected with an empty title, not the application's.
    QTest::newRow("warning") << static_cast<int>(brelvo::core::BoxKind::kWarning) << QString();
}

void ApplicationLookTest::boxesCarryTheApplicationsTitle() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Brelvo 设备管理工具"));
    // Left as is if no modal appears, which fails every row, the empty-titled warning included.
    QString shown = QStringLiteral("(no box)");
    brelvo::test::ModalHandler boxes([&shown](QWidget* modal) {
        shown = modal->windowTitle();
        // Closes the box so ShowBox can return.
        brelvo::test::PressOk(modal);
    });
    ShowBox(nullptr, static_cast<brelvo::core::BoxKind>(kind), QStringLiteral("text"));
    QCOMPARE(shown, title);
}

void ApplicationLookTest::tooltipsWaitHalfASecond() {
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
}

QTEST_MAIN(ApplicationLookTest)
#include "application_look_test.moc"
