/*
 * Hosts the eight pages in fixed slots. The constructor fills in the slot identifiers, builds each
 * page through the factory in creation order, reparents it to the host and remembers which pages
 * are list pages. ShowPage hides the others, shows one and restarts a one-shot timer whose timeout
 * refreshes the current page. A repeating timer refreshes that page again, unless auto-refresh is
 * off or the page is one of the three operation pages. Pages reach the host through PageServices,
 * which holds a reference to it, to switch the menu, toggle auto-refresh and register pagers.
 */
#include "gui/app/page_host.h"

#include <utility>

#include "gui/controls/ct_multi_pages.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// The order in which the pages are built. The system tool page comes first: it reads the
// adapters once when built, before the status page's first refresh needs the engine.
constexpr std::array<PageId, CChildDlg::kPageCount> kCreationOrder{
    kPageSystemTool, kPageStatus,  kPageManagement, kPageBridge,
    kPageReboot,     kPageRestore, kPageUpgrade,    kPageInstallHelp,
};

// The order of the host's pages, and of their destruction.
constexpr std::array<PageId, CChildDlg::kPageCount> kMemberOrder{
    kPageStatus,  kPageManagement, kPageBridge,      kPageReboot,
    kPageRestore, kPageUpgrade,    kPageInstallHelp, kPageSystemTool,
};

bool IsListPage(int id) {
    // Relies on the list pages having consecutive identifiers from the status page to the restore
    // page.
    return id >= kPageStatus && id <= kPageRestore;
}

// The reboot, upgrade and restore pages follow an operation of their own; the periodic
// refresh would replace what they show.
bool RefreshedPeriodically(PageId id) {
    return id != kPageReboot && id != kPageUpgrade && id != kPageRestore;
}

}  // namespace

CChildDlg::CChildDlg(HostResources resources, const PageFactory& factory, QWidget* parent,
                     PageHostTimings timings)
    : CTDialog(parent, Kind::Page),
      services_{resources.store, resources.engine, resources.theme, resources.skin, *this} {
    // Identifiers are filled in before any page is built, so that FindSlot can find every slot.
    for (std::size_t k = 0; k < kPageCount; ++k)
        pages_[k].id = kMemberOrder[k];

    TranslateWindow(this);
    SetFillColor(ToQColor(services_.theme.settings.child_bk_color));
    resize(kWidth, kHeight);

    for (const PageId id : kCreationOrder) {
        // Every creation-order identifier also appears in the member order, so the slot is never
        // null.
        Slot& slot = *FindSlot(id);
        // An identifier repeated in the creation order is built only once.
        if (slot.widget)
            continue;
        // With no factory, or a factory that returns null, the slot stays empty and that page is
        // never shown.
        slot.widget = factory ? factory(id, services_, this) : nullptr;
        if (!slot.widget)
            continue;
        if (slot.widget->parentWidget() != this)
            slot.widget->setParent(this);
        slot.widget->move(0, 0);
        // The cast gives null for a widget that is not a DeviceListPage, and such a page is never
        // refreshed.
        if (IsListPage(id))
            slot.list = dynamic_cast<DeviceListPage*>(slot.widget.get());
    }

    shownPageTimer_.setSingleShot(true);
    shownPageTimer_.setInterval(timings.shown_page_delay);
    connect(&shownPageTimer_, &QTimer::timeout, this, &CChildDlg::OnShownPageTimer);
    autoRefreshTimer_.setInterval(timings.auto_refresh_period);
    connect(&autoRefreshTimer_, &QTimer::timeout, this, &CChildDlg::OnAutoRefreshTimer);

    // ShowPage starts the one-shot timer, so the status page's first refresh comes one delay after
    // the event loop runs.
    ShowPage(kPageStatus);
    autoRefreshTimer_.start();
}

CChildDlg::~CChildDlg() {
    // The timers stop first, so no refresh fires while the pages go away. Each list pointer is
    // cleared before its widget is destroyed.
    shownPageTimer_.stop();
    autoRefreshTimer_.stop();
    for (Slot& slot : pages_) {
        slot.list = nullptr;
        slot.widget.reset();
    }
}

const CChildDlg::Slot* CChildDlg::Find(PageId page) const {
    for (const Slot& slot : pages_) {
        if (slot.id == page)
            return &slot;
    }
    return nullptr;
}

CChildDlg::Slot* CChildDlg::FindSlot(PageId page) {
    return const_cast<Slot*>(std::as_const(*this).Find(page));
}

QWidget* CChildDlg::Page(PageId page) const {
    const Slot* slot = Find(page);
    return slot == nullptr ? nullptr : slot->widget.get();
}

DeviceListPage* CChildDlg::ListPage(PageId page) const {
    const Slot* slot = Find(page);
    return slot == nullptr ? nullptr : slot->list;
}

void CChildDlg::ShowPage(PageId page) {
    current_ = page;
    // Hide first, so that two pages are never visible together even for a moment.
    for (Slot& slot : pages_) {
        if (slot.widget && slot.id != page)
            slot.widget->hide();
    }
    if (QWidget* shown = Page(page))
        shown->show();
    // start restarts a running timer. For example, showing page A and then page B within the delay
    // refreshes only B, and only once.
    shownPageTimer_.start();
}

void CChildDlg::RefreshPage(PageId page) {
    if (DeviceListPage* list = ListPage(page))
        list->RefreshCurrentPage();
}

void CChildDlg::OnShownPageTimer() {
    shownPageTimer_.stop();
    RefreshPage(current_);
}

void CChildDlg::OnAutoRefreshTimer() {
    // With the default 30000 ms period, a visible list page such as the status page is refreshed
    // every 30 s. The reboot page is never refreshed this way.
    if (autoRefresh_ && RefreshedPeriodically(current_))
        RefreshPage(current_);
}

void CChildDlg::OnTabChanged(int identifier, int pageNumber) {
    if (!IsListPage(identifier))
        return;
    if (DeviceListPage* list = ListPage(static_cast<PageId>(identifier)))
        list->GoToPage(pageNumber);
}

void CChildDlg::EnableMenu(bool enable) {
    emit MenuEnableRequested(enable);
}

void CChildDlg::ConnectPager(CTMultiPages& pager, PageId page) {
    pager.SetNotifyIdentifier(page);
    // UniqueConnection stops a pager that is registered twice from delivering each choice twice.
    // The notify identifier set above is what OnTabChanged later receives as identifier.
    connect(&pager, &CTMultiPages::TabChanged, this, &CChildDlg::OnTabChanged,
            Qt::UniqueConnection);
}

}  // namespace brelvo::gui
