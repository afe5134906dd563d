#pragma once
// Reopens a record query with new SQL under the wait window and tells the
// user how many records were found.

#include <QString>
#include <memory>

namespace qz {

class TQZThread;

namespace detail {
// The wait window and cursor of OpenWithWait; stopped and freed when it
// goes, also when opening fails.
class OpenWait {
public:
    OpenWait();
    ~OpenWait();
    void stop();

private:
    std::unique_ptr<TQZThread> m_wait;
};
// "共找到 N 个符合条件的纪录", or "没有找到符合条件的纪录" for none.
void reportFound(int count);
} // namespace detail

// Closes the query, gives it `sql`, opens it (the record query's CloseData
// and OpenData when it has them), and reports the records found. An opening
// error propagates after the wait window is gone.
template <class Query>
void OpenWithWait(Query &query, const QString &sql)
{
    detail::OpenWait wait;
    if constexpr (requires { query.CloseData(); })
        query.CloseData();
    else
        query.close();
    query.setSql(sql);
    if constexpr (requires { query.OpenData(); })
        query.OpenData();
    else
        query.open();
    wait.stop();
    detail::reportFound(query.isEmpty() ? 0 : query.recordCount());
}

} // namespace qz
