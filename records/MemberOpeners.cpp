/*
 * Holds one MemberOpeners set for the whole program in a function-local static; setMemberOpeners
 * replaces it whole, so members left empty clear earlier openers.
 */
#include "records/MemberOpeners.h"

namespace records {

namespace {
MemberOpeners &installed()
{
    static MemberOpeners openers;
    return openers;
}
} // namespace

void setMemberOpeners(MemberOpeners openers) { installed() = std::move(openers); }

const MemberOpeners &memberOpeners() { return installed(); }

void ShowMemberCard(QWidget *owner, const QString &recordId, platform::DataSet *layout)
{
    if (const auto &open = installed().card)
        open(owner, recordId, layout);
}

} // namespace records
