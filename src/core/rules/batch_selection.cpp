/*
 * Turns the rows of a device list into the targets a batch action works on. RowOf fills a row from
 * the record behind it; CollectTickedDevices keeps the ticked rows that pass a filter, in row
 * order. The two Select functions wrap that list and turn an empty result into a translated
 * warning.
 */
#include "core/rules/batch_selection.h"

#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/support/translation.h"

namespace brelvo::core {

namespace {

// The switch returns for every enumerator, so the trailing return only catches a value outside
// RowFilter, which then passes.
bool PassesFilter(const DeviceRow& row, RowFilter filter) {
    switch (filter) {
        case RowFilter::kAll:
            return true;
        case RowFilter::kHasTransparentBridge:
            return row.has_transparent_bridge;
        case RowFilter::kHasTdma:
            return row.has_tdma;
    }
    return true;
}

// An empty selection becomes a RuleFailure shown as a warning box; a non-empty one passes through
// unchanged.
Collected<Selection> NonEmpty(Selection selection, std::string_view message) {
    if (selection.empty())
        return RuleFailure{Translate(message), BoxKind::kWarning};
    return selection;
}

}  // namespace

// The target is built from the record's address text, MAC and model type, and the two flags come
// from the model and its work mode. Nothing is read from the grid cells.
DeviceRow RowOf(const ap_info_stu& record, bool ticked) {
    return {ticked, MakeTarget(IpBytesToText(record.ip), RecordMac(record), record.ap_type),
            HasTransparentBridge(record.ap_type, record.work_mode), HasTdma(record.ap_type)};
}

std::vector<device_target> CollectTickedDevices(std::span<const DeviceRow> rows, RowFilter filter) {
    std::vector<device_target> targets;
    for (const auto& row : rows) {
        if (row.ticked && PassesFilter(row, filter))
            targets.push_back(row.target);
    }
    return targets;
}

Collected<Selection> SelectDevices(std::span<const DeviceRow> rows) {
    return NonEmpty(CollectTickedDevices(rows, RowFilter::kAll), "Please select the devices!");
}

// Ticked rows that fail the filter are dropped without a word, so ticking only devices without the
// switch also ends in the warning.
Collected<Selection> SelectConfigurableDevices(std::span<const DeviceRow> rows, RowFilter filter) {
    return NonEmpty(CollectTickedDevices(rows, filter), "Please select configurable devices!");
}

}  // namespace brelvo::core
