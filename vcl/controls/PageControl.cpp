/*
 * Adds tab sheets as plain widgets parented to the tab control.
 */
#include "vcl/controls/PageControl.h"

TbsSkinTabSheet* TbsSkinPageControl::AddPage(const QString& caption)
{
    auto* page = new TbsSkinTabSheet(this);
    addTab(page, caption);
    return page;
}
