// The WEP sub-page of the wireless tab's security section: open or shared key, the default key
// and the four keys with their formats.
#pragma once

#include <QWidget>

#include <array>

#include "core/protocol/device_record.h"
#include "core/rules/validation.h"
#include "core/rules/wireless/wireless_security.h"
#include "core/support/theme.h"

class QComboBox;

namespace brelvo::gui {

class CTEdit;

class CWepDlg : public QWidget {
    Q_OBJECT

public:
    CWepDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::WepPageInput Input() const;
    QWidget* FieldWidget(core::InputField field) const;

    QComboBox& AuthTypeList() const { return *authType_; }
    QComboBox& DefaultKeyList() const { return *defaultKey_; }
    CTEdit& KeyEdit(int key) const { return *keys_[static_cast<std::size_t>(key)]; }
    QComboBox& FormatList(int key) const { return *formats_[static_cast<std::size_t>(key)]; }

private:
    QComboBox* authType_ = nullptr;
    QComboBox* defaultKey_ = nullptr;
    std::array<CTEdit*, 4> keys_{};
    std::array<QComboBox*, 4> formats_{};
};

}  // namespace brelvo::gui
