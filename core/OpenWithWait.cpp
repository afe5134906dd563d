/*
 * Shows a wait window and wait cursor for as long as one object lives, and words the message about
 * the records found.
 */
#include "core/OpenWithWait.h"

#include "core/Common.h"
#include "core/QZThread.h"

namespace qz::detail {

OpenWait::OpenWait() : m_wait(std::make_unique<TQZThread>())
{
    setScreenCursor(SqlWaitCursor);
    m_wait->setCaption(QStringLiteral("正在读取数据，请稍候....."));
    m_wait->setKind(TQZThread::crFind);
    m_wait->StartWait();
}

OpenWait::~OpenWait()
{
    stop();
}

void OpenWait::stop()
{
    // OpenWithWait stops the wait before its message, and the destructor then calls stop again.
    if (!m_wait)
        return;
    m_wait->StopWait();
    m_wait.reset();
    setScreenCursor(Qt::ArrowCursor);
}

void reportFound(int count)
{
    if (count > 0)
        ShowWarningMessageTo(nullptr, QStringLiteral("共找到 ") + QString::number(count)
                                          + QStringLiteral(" 个符合条件的纪录"));
    else
        ShowWarningMessageTo(nullptr, QStringLiteral("没有找到符合条件的纪录"));
}

} // namespace qz::detail
