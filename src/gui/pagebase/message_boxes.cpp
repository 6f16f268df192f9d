/*
 * Maps each core::BoxKind to a QMessageBox icon, window title and set of standard buttons, runs
 * the box modally, and returns whether OK was the button that ended it. ShowRuleFailure shows a
 * failed rule's message in the kind of box that rule names.
 */
#include "gui/pagebase/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace brelvo::gui {

bool ShowBox(QWidget* parent, core::BoxKind kind, const QString& text) {
    QMessageBox box(parent);
    box.setText(text);
    switch (kind) {
        case core::BoxKind::kPlain:
            box.setIcon(QMessageBox::NoIcon);
            box.setWindowTitle(QApplication::applicationDisplayName());
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case core::BoxKind::kWarning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QString());
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case core::BoxKind::kTitledWarning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QApplication::applicationDisplayName());
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case core::BoxKind::kConfirm:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QString());
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
    }
    // exec() returns the standard button that closed the box, so Cancel on a confirmation box
    // gives false.
    return box.exec() == QMessageBox::Ok;
}

void ShowRuleFailure(QWidget* parent, const core::RuleFailure& failure) {
    ShowBox(parent, failure.box, QString::fromStdString(failure.message));
}

}  // namespace brelvo::gui
