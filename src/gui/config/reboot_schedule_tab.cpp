/*
 * Builds the timed-reboot tab and keeps a core::RebootScheduleView, opened from the record, in
 * step with its widgets. The view holds the field values and which widgets are enabled. The
 * schedule and everyday boxes pass their new state to core handlers that update the view, and
 * ShowView then redraws every box and the enabled state of the edits from it. Weekday clicks write
 * straight into the view. Input reads the widgets rather than the view, and Collect checks that
 * input against the record copy.
 */
#include "gui/config/reboot_schedule_tab.h"

#include <QCheckBox>

#include "gui/config/config_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kTimeWidth = 40;
constexpr int kUnitWidth = 44;
constexpr int kDayWidth = 90;

// The order must match the weekdays_ index: Monday is at 0 and Sunday at 6.
constexpr std::array<const char*, 7> kWeekdayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                   "Friday", "Saturday", "Sunday"};

}  // namespace

CTimeRebootDlg::CTimeRebootDlg(const core::Theme& theme, const core::ap_info_stu& record,
                               QWidget* parent)
    : QWidget(parent), record_(record), view_(core::OpenRebootScheduleTab(record)) {
    MakeFormLabel(this, theme, Tr("Time_to_restart"), FormGrid::Label(0));
    schedule_ = MakeFormCheckBox(this, theme, Tr("Enable"), FormGrid::Input(0));

    MakeFormLabel(this, theme, Tr("Restart_time"), FormGrid::Label(1));
    // The time row runs left to right as hour edit, "Hour", minute edit, "Minutes", with 4 pixels
    // after each edit. The minute edit therefore starts at kInputLeft + 40 + 4 + 44, which is
    // kInputLeft + 88.
    int left = FormGrid::kInputLeft;
    const int top = FormGrid::Top(1);
    hour_ = MakeFormEdit(this, theme, {left, top, kTimeWidth, FormGrid::kRowHeight}, 2);
    left += kTimeWidth + 4;
    MakeFormLabel(this, theme, Tr("Hour"), {left, top, kUnitWidth, FormGrid::kRowHeight});
    left += kUnitWidth;
    minute_ = MakeFormEdit(this, theme, {left, top, kTimeWidth, FormGrid::kRowHeight}, 2);
    left += kTimeWidth + 4;
    MakeFormLabel(this, theme, Tr("Minutes"), {left, top, kUnitWidth + 20, FormGrid::kRowHeight});
    hour_->SetInputMode(EditMode::DigitsOnly);
    minute_->SetInputMode(EditMode::DigitsOnly);

    // The days in two rows of boxes under the time, "Everyday" last.
    MakeFormLabel(this, theme, Tr("Date"), FormGrid::Label(2));
    // Day d goes to row 2 + d / 3 and column d % 3. Monday to Wednesday fill row 2, Thursday to
    // Saturday fill row 3, and Sunday sits alone at row 4, column 0. That is why Everyday takes
    // column 1 of row 4.
    for (std::size_t day = 0; day < weekdays_.size(); ++day) {
        const int row = 2 + static_cast<int>(day) / 3;
        const int column = static_cast<int>(day) % 3;
        weekdays_[day] = MakeFormCheckBox(this, theme, Tr(kWeekdayNames[day]),
                                          {FormGrid::kInputLeft + column * kDayWidth,
                                           FormGrid::Top(row), kDayWidth, FormGrid::kRowHeight});
        // The lambda writes only the one day into the view and does not call ShowView, so which
        // widgets are enabled stays as it was.
        connect(weekdays_[day], &QCheckBox::clicked, this,
                [this, day](bool ticked) { view_.fields.weekdays[day] = ticked; });
    }
    everyDay_ = MakeFormCheckBox(
        this, theme, Tr("Everyday"),
        {FormGrid::kInputLeft + kDayWidth, FormGrid::Top(4), kDayWidth, FormGrid::kRowHeight});

    // Hour and minute are set only here. ShowView changes only their enabled state, so later view
    // changes never overwrite the typed text.
    hour_->setText(QString::fromStdU16String(view_.fields.hour));
    minute_->setText(QString::fromStdU16String(view_.fields.minute));
    // This must run after every widget exists, because ShowView dereferences each of them.
    ShowView();

    // The handlers are connected to clicked rather than toggled, so ShowView's own setChecked
    // calls do not run them again.
    connect(schedule_, &QCheckBox::clicked, this, &CTimeRebootDlg::OnScheduleClicked);
    connect(everyDay_, &QCheckBox::clicked, this, &CTimeRebootDlg::OnEveryDayClicked);
}

void CTimeRebootDlg::ShowView() {
    schedule_->setChecked(view_.fields.schedule_on);
    hour_->setEnabled(view_.time_enabled);
    minute_->setEnabled(view_.time_enabled);
    for (std::size_t day = 0; day < weekdays_.size(); ++day) {
        weekdays_[day]->setChecked(view_.fields.weekdays[day]);
        weekdays_[day]->setEnabled(view_.weekdays_enabled);
    }
    everyDay_->setChecked(view_.fields.every_day);
    everyDay_->setEnabled(view_.every_day_enabled);
}

void CTimeRebootDlg::OnScheduleClicked() {
    // Afterwards ShowView redraws every box from the view, including any day or Everyday state the
    // handler changed.
    core::OnScheduleToggled(view_, schedule_->isChecked());
    ShowView();
}

void CTimeRebootDlg::OnEveryDayClicked() {
    core::OnEveryDayToggled(view_, everyDay_->isChecked());
    ShowView();
}

// Reads the live widgets rather than view_, so hour and minute are exactly what is typed now.
core::RebootScheduleInput CTimeRebootDlg::Input() const {
    core::RebootScheduleInput input;
    input.schedule_on = schedule_->isChecked();
    input.hour = hour_->text().toStdU16String();
    input.minute = minute_->text().toStdU16String();
    for (std::size_t day = 0; day < weekdays_.size(); ++day)
        input.weekdays[day] = weekdays_[day]->isChecked();
    input.every_day = everyDay_->isChecked();
    return input;
}

core::Collected<core::RebootScheduleOutput> CTimeRebootDlg::Collect() const {
    return core::CollectRebootSchedule(record_, Input());
}

// A failure on the days points at Monday's box, the first of the seven.
QWidget* CTimeRebootDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kHour:
            return hour_;
        case core::InputField::kMinute:
            return minute_;
        case core::InputField::kDays:
            return weekdays_[0];
        default:
            return nullptr;
    }
}

}  // namespace brelvo::gui
