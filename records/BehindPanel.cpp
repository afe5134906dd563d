/*
 * Swaps the grid for the panel while the work runs synchronously, and undoes the swap through a
 * scope guard.
 */
#include "records/BehindPanel.h"

#include <QScopeGuard>
#include <QWidget>

namespace records {

void RunBehindPanel(QWidget *panel, QWidget *grid, const std::function<void()> &work)
{
    panel->setVisible(true);
    panel->raise();
    grid->setVisible(false);
    // Painted at once, because a queued paint would wait for the event loop, which gets no turn
    // until work() returns.
    panel->repaint();
    const auto restore = qScopeGuard([panel, grid] {
        grid->setVisible(true);
        panel->setVisible(false);
    });
    work();
}

} // namespace records
