#pragma once

#include "quorvel_core/types/kind_tables.hpp"

#include <gtest/gtest.h>

// The plugin tables are process-wide; tests that register plugins start from
// empty tables and leave them empty for the next test.
class PluginTablesTest : public ::testing::Test {
protected:
    void SetUp() override { clearPluginTables(); }
    void TearDown() override { clearPluginTables(); }

private:
    static void clearPluginTables() {
        namespace qt = quorvel::types;
        qt::pluginActionKinds().clear();
        qt::pluginDataSourceKinds().clear();
        qt::pluginActionKindFields().clear();
        qt::pluginSourceKindFields().clear();
        qt::pluginDataSourceQueryKinds().clear();
        qt::pluginDataSourceConnectionKinds().clear();
    }
};
