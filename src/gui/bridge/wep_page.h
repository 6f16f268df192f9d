// The WEP part of the bridge wizard's security page: authentication, the default key, and the
// four keys with their formats. It sits over the lower part of the security page and shows
// while WEP is the chosen mode.
#pragma once

#include <array>

#include "core/rules/validation.h"
#include "core/rules/wireless/bridge_security.h"
#include "core/support/theme.h"
#include "gui/controls/ct_dialog.h"

class QComboBox;

namespace brelvo::gui {

class CTEdit;

class CBridgeWepDlg : public CTDialog {
    Q_OBJECT

public:
    static constexpr int kMaxKeyLength = 26;

    CBridgeWepDlg(const core::Theme& theme, QWidget* parent);

    void Fill(const core::BridgeWepFill& fill);
    core::BridgeWepInput Input() const;
    // Gives the focus to the key a failed rule names; false for a field of another page.
    bool Focus(core::InputField field);

    QComboBox& AuthBox() const { return *auth_; }
    QComboBox& DefaultKeyBox() const { return *defaultKey_; }
    CTEdit& KeyEdit(int index) const { return *keys_[static_cast<std::size_t>(index)]; }
    QComboBox& FormatBox(int index) const { return *formats_[static_cast<std::size_t>(index)]; }

private:
    QComboBox* auth_ = nullptr;
    QComboBox* defaultKey_ = nullptr;
    std::array<CTEdit*, 4> keys_{};
    std::array<QComboBox*, 4> formats_{};
};

}  // namespace brelvo::gui
