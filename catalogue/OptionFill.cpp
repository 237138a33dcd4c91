/*
 * Stores the key in params, then returns the view's row for it.
 */
#include "catalogue/OptionFill.h"

const TOptionRow* StartOptionFill(const TCatalogueView& view, int key, TWorkingParameters& params)
{
    StoreCatalogueKey(key, params);
    return view.FindOptionRow(key);
}
