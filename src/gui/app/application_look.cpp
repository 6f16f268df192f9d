#include "gui/app/application_look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

#include <memory>

#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// The platform's own look, with the program's tooltip delay.
class ToolTipDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return kToolTipDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void SetUpApplicationLook() {
    // Message boxes with the application's title take it from here; left unset, Qt shows the
    // executable's name.
    QApplication::setApplicationDisplayName(Tr("Brelvo"));
    // The application owns the style from here on.
    QApplication::setStyle(
        std::make_unique<ToolTipDelayStyle>(QApplication::style()->name()).release());
}

}  // namespace brelvo::gui
