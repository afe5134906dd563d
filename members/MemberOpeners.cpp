/*
 * Keeps one program-wide set of window openers, replaced whole by the setter and read by
 * reference.
 */
#include "members/MemberOpeners.h"

namespace members {

namespace {
MemberOpeners &installed()
{
    static MemberOpeners openers;
    return openers;
}
} // namespace

void setMemberOpeners(MemberOpeners openers) { installed() = std::move(openers); }

const MemberOpeners &memberOpeners() { return installed(); }

} // namespace members
