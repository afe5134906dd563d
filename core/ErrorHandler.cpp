/*
 * Turns an unhandled error into the message boxes it calls for. HandleAppException() clears the
 * mark g_shown, sorts the error by type and passes it to a helper. The helpers work together
 * through that mark: a warning that settles the error leaves it set, and ShowPendingError() then
 * holds its own box back and clears the mark. g_shown is a plain global without a lock, so the
 * calls belong on one thread.
 */
#include "core/ErrorHandler.h"

#include "core/Common.h"
#include "platform/data/Errors.h"

namespace qz {

namespace {

// True when a message for the current error has already been shown.
bool g_shown = false;

struct FixedEngineText {
    int errorCode;
    int category;
    int subCode;
    const char *text;
};

// An entry matches a row on all three codes, and only while its native code is 0; with another
// native code it gets the general warning.
const FixedEngineText kFixedTexts[] = {
    {9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {10770, 42, 18, "数据库打开过程发生错误"},
    {9729, 38, 1, "数据库主键重复"},
    {10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {10029, 39, 45, "数据太大,不能保存数据"},
    {10243, 40, 3, "有未关闭的数据表"},
};

QString kindAndMessage(const platform::Error &e)
{
    return e.kindName() + QLatin1Char(':') + e.message();
}

// The text with the codes is always built, but its box appears only if ShowDBEngineError() left
// g_shown clear. Codes 9729, 38, 1 with native code 0 give the fixed warning alone; with native
// code 7 the general warning comes first, then a box containing "ErrorCode: (9729,38,1,7)".
void handleEngineError(const platform::EngineError &e)
{
    QString a = QStringLiteral("ErrorCode:");
    QString b;
    if (!e.entries().isEmpty()) {
        const platform::EngineErrorEntry &first = e.entries().first();
        b = first.message + QLatin1Char('\r');
        a = QStringLiteral("ErrorCode:") + QStringLiteral(" (") + QString::number(first.errorCode) + QLatin1Char(',')
            + QString::number(first.category()) + QLatin1Char(',') + QString::number(first.subCode())
            + QLatin1Char(',') + QString::number(first.nativeCode) + QLatin1Char(')');
        ShowDBEngineError(e);
    }
    ShowPendingError(e.kindName() + QLatin1Char(':') + a + QLatin1Char('\t') + b);
}

void handleConversionError(const platform::ConversionError &e)
{
    const QString separator = QStringLiteral("-");
    QString text;
    if (e.message().contains(QLatin1String("is not a valid date")))
        text = QStringLiteral("请按格式YYYY%1MM%2DD 输入日期").arg(separator, separator);
    else if (e.message().contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        text = QStringLiteral("指定的格式与参数类型不匹配!");
    else
        text = e.message();
    ShowWarningMessage(text);
    g_shown = true;
}

} // namespace

void ShowPendingError(const QString &text)
{
    if (!g_shown)
        ShowErrorMessage(text);
    g_shown = false;
}

void ShowDBEngineError(const platform::EngineError &e)
{
    g_shown = true;
    if (e.entries().isEmpty())
        return;
    const platform::EngineErrorEntry &first = e.entries().first();
    for (const FixedEngineText &f : kFixedTexts) {
        if (first.errorCode == f.errorCode && first.category() == f.category && first.subCode() == f.subCode
            && first.nativeCode == 0) {
            ShowWarningMessage(QString::fromUtf8(f.text));
            return;
        }
    }
    ShowWarningMessage(QStringLiteral("数据库操作错误"));
    // The cleared mark lets the ShowPendingError() call in handleEngineError() show the codes
    // after this warning.
    g_shown = false;
}

void HandleAppException(QObject *sender, const std::exception &error)
{
    Q_UNUSED(sender);
    g_shown = false;
    // The first matching type wins, so the general platform::Error is tested after the kinds that
    // have a branch of their own.
    if (const auto *engine = dynamic_cast<const platform::EngineError *>(&error)) {
        handleEngineError(*engine);
    } else if (const auto *db = dynamic_cast<const platform::DatabaseError *>(&error)) {
        ShowPendingError(kindAndMessage(*db));
    } else if (const auto *conversion = dynamic_cast<const platform::ConversionError *>(&error)) {
        handleConversionError(*conversion);
    } else if (const auto *range = dynamic_cast<const platform::RangeError *>(&error)) {
        ShowPendingError(kindAndMessage(*range));
    } else if (dynamic_cast<const platform::Abort *>(&error)) {
        // silent
    } else if (const auto *own = dynamic_cast<const platform::Error *>(&error)) {
        ShowPendingError(kindAndMessage(*own));
    } else {
        ShowPendingError(QStringLiteral("Exception:") + QString::fromUtf8(error.what()));
    }
}

std::function<void(const std::exception &)> applicationErrorHandler()
{
    return [](const std::exception &e) { HandleAppException(nullptr, e); };
}

} // namespace qz
