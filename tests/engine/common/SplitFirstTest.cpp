/*
 * Tests SplitFirst, which cuts a text at the first occurrence of a separator into a head and what
 * follows it. The remove flag decides whether the text is left holding only the rest or is kept
 * whole. When the separator is missing or empty, the whole text becomes the head.
 */
#include <gtest/gtest.h>

#include "engine/common/MyUtils.h"

TEST(SplitFirst, HeadAndRest)
{
    const struct {
        const char* text;
        const char* separator;
        bool remove;
        const char* head;
        const char* rest;
    } cases[] = {
        {"b=2000=k", "=", true, "b", "2000=k"},
        {"b=2000", "=", false, "b", "b=2000"},
        {"novalue", "=", true, "novalue", ""},
        {"novalue", "=", false, "novalue", "novalue"},
        {"=v", "=", true, "", "v"},
        {"a<CRLF>b<CRLF>c", "<CRLF>", true, "a", "b<CRLF>c"},
        {"A=b", "a", true, "A=b", ""},  // case-sensitive
        {"", "=", true, "", ""},
        {"x=y", "", true, "x=y", ""},  // an empty separator never matches
    };
    for (const auto& c : cases) {
        // head starts as "stale", so every case, including the empty text and the unmatched
        // separator, proves that head is overwritten rather than left alone.
        std::string text = c.text, head = "stale";
        SplitFirst(text, c.separator, c.remove, head);
        EXPECT_EQ(head, c.head) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}
