// The devices a list page acts on: its ticked rows, top to bottom, as the engine names them.
#pragma once

#include <span>
#include <vector>

#include "core/protocol/device_record.h"
#include "core/rules/collected.h"

namespace brelvo::core {

// One data row of a device list as an action sees it: whether it is ticked, and the device it
// shows, taken from the record the row was filled from, never read back from its cells, whose
// texts are translated and shortened for the eye.
struct DeviceRow {
    bool ticked = false;
    device_target target{};
    bool has_transparent_bridge = false;  // its "Transparent bridge" cell shows a value
    bool has_tdma = false;                // its "Slotwise" cell shows a value
};

DeviceRow RowOf(const ap_info_stu& record, bool ticked);

// Which ticked rows an action can use: all of them, or only those whose switch column shows a
// value (a device without the switch shows "N/A" there).
enum class RowFilter {
    kAll,
    kHasTransparentBridge,
    kHasTdma,
};

// The ticked rows that pass the filter, in row order.
std::vector<device_target> CollectTickedDevices(std::span<const DeviceRow> rows, RowFilter filter);

using Selection = std::vector<device_target>;

// The status page's "Set IP", and the reboot and restore pages: any ticked device.
Collected<Selection> SelectDevices(std::span<const DeviceRow> rows);

// The status page's "Set Bridge" and "Slotwise": ticked devices that have the switch.
Collected<Selection> SelectConfigurableDevices(std::span<const DeviceRow> rows, RowFilter filter);

}  // namespace brelvo::core
