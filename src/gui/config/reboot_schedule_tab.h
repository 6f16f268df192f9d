// The timed-reboot tab of the configuration dialog: a weekly restart at a time of day on chosen
// weekdays.
#pragma once

#include <QWidget>

#include <array>

#include "core/protocol/device_record.h"
#include "core/rules/reboot_schedule.h"
#include "core/rules/validation.h"
#include "core/support/theme.h"

// Declared outside the namespace because QCheckBox is Qt's global class.
class QCheckBox;

namespace brelvo::gui {

class CTEdit;

class CTimeRebootDlg : public QWidget {
    Q_OBJECT

public:
    CTimeRebootDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::RebootScheduleInput Input() const;
    core::Collected<core::RebootScheduleOutput> Collect() const;
    QWidget* FieldWidget(core::InputField field) const;

    QCheckBox& ScheduleBox() const { return *schedule_; }
    CTEdit& HourEdit() const { return *hour_; }
    CTEdit& MinuteEdit() const { return *minute_; }
    // Monday to Sunday.
    QCheckBox& WeekdayBox(int day) const { return *weekdays_[static_cast<std::size_t>(day)]; }
    QCheckBox& EveryDayBox() const { return *everyDay_; }

public slots:
    void OnScheduleClicked();
    void OnEveryDayClicked();

private:
    void ShowView();

    core::ap_info_stu record_;
    // The field values and enabled flags that the core handlers update and ShowView draws from.
    core::RebootScheduleView view_;
    QCheckBox* schedule_ = nullptr;
    CTEdit* hour_ = nullptr;
    CTEdit* minute_ = nullptr;
    // Index 0 is Monday, matching kWeekdayNames. Each entry stays null until the constructor
    // creates its box.
    std::array<QCheckBox*, 7> weekdays_{};
    QCheckBox* everyDay_ = nullptr;
};

}  // namespace brelvo::gui
