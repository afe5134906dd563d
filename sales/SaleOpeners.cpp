#include "sales/SaleOpeners.h"

namespace sales {

namespace {
SaleOpeners &openers()
{
    static SaleOpeners o;
    return o;
}
} // namespace

void setSaleOpeners(SaleOpeners o) { openers() = std::move(o); }

const SaleOpeners &saleOpeners() { return openers(); }

} // namespace sales
