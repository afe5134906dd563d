/*
 * Keeps one process-wide set of openers; setting it replaces every entry at once.
 */
#include "sales/SaleOpeners.h"

namespace sales {

namespace {
SaleOpeners &openers()
{
    static SaleOpeners o;
    return o;
}
} // namespace

void SetSaleOpeners(SaleOpeners o) { openers() = std::move(o); }

const SaleOpeners &CurrentSaleOpeners() { return openers(); }

} // namespace sales
