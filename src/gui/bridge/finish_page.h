// The last page of the bridge wizard: a picture of the link about to be made and what Save
// will do to the device.
#pragma once

#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"

namespace brelvo::gui {

class CTButtonPicture;
class CTStatic;

class CBridgeFinishDlg : public CTDialog {
    Q_OBJECT

public:
    CBridgeFinishDlg(PageServices& services, QWidget* parent);

    CTButtonPicture& Picture() const { return *picture_; }
    CTStatic& Text() const { return *text_; }

private:
    CTButtonPicture* picture_ = nullptr;
    CTStatic* text_ = nullptr;
};

}  // namespace brelvo::gui
