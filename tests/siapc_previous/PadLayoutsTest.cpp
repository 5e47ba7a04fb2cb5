// Every PAD layout: its widths add up to its record, and a field looked up
// by name finds exactly one (so readers and writers agree on its place).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "siapc_previous/PadLayouts.h"

using namespace volda;

TEST(PadLayouts, WidthsAddUpAndNamesAreUnique)
{
    std::set<std::string> layouts;
    for (const siapc::PadLayout* layout : siapc_previous::padLayouts()) {
        SCOPED_TRACE(layout->name());
        EXPECT_TRUE(layout->isConsistent());
        EXPECT_TRUE(layouts.insert(layout->name()).second) << "layout name used twice";
        std::set<std::string> fields;
        for (const siapc::PadField& f : layout->fields()) {
            // Fillers carry no value and are never looked up.
            if (f.encoding == siapc::PadEncoding::Zeros || f.encoding == siapc::PadEncoding::Blanks)
                continue;
            EXPECT_TRUE(fields.insert(f.name).second) << "field " << f.name << " used twice";
        }
    }
    EXPECT_EQ(layouts.size(), 28u);
}
