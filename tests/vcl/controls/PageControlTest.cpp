// Page control: tabs in the order added, the first one active.
#include <gtest/gtest.h>

#include "vcl/controls/PageControl.h"

namespace {
TEST(PageControl, FirstPageIsActiveAndPagesKeepTheirOrder)
{
    TbsSkinPageControl pages(nullptr);
    TbsSkinTabSheet* cpu = pages.AddPage("CPU设置");
    TbsSkinTabSheet* general = pages.AddPage("常规设置");
    EXPECT_EQ(pages.ActivePage(), cpu);
    EXPECT_EQ(pages.tabText(1), "常规设置");
    pages.SetActivePage(general);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_EQ(pages.Page(1), general);
}
}  // namespace
