/*
 * Restore page: a reset list page fixed to core::ResetKind::kRestore.
 */
#include "gui/config/restore_page.h"

namespace brelvo::gui {

CRestoreDlg::CRestoreDlg(PageServices& services, QWidget* parent)
    : CResetListPage(services, core::ResetKind::kRestore, parent) {}

}  // namespace brelvo::gui
