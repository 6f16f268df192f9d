// The orders a device list and a site-survey list can be read in. They sit here rather than with
// the store so that the rules that pick an order for a grid column need not know the store.
#pragma once

namespace brelvo::core {

// Columns a device list can be ordered by (the store's sort keys).
enum DeviceSortKey : int {
    kSortMac = 0,
    kSortIp = 1,  // numerically, by ip_num
    kSortName = 2,
    kSortType = 3,
    kSortWorkMode = 4,
    kSortSsid = 5,
    kSortChannel = 6,
    kSortSecureMode = 7,
    kSortTxPower = 8,
    kSortVersion = 9,
    kSortTransparentBridge = 10,
    kSortTdma = 11,
    kSortUptime = 12,
    kSortStatus = 13,
};

enum SurveySortKey : int {
    kSurveySortMac = 0,
    kSurveySortSsid = 1,
    kSurveySortChannel = 2,
    kSurveySortSecureMode = 3,
    kSurveySortSignal = 4,
};

}  // namespace brelvo::core
