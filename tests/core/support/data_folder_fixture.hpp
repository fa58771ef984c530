#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/workspace_config.hpp"
#include "test_support.hpp"

namespace tessel::testing {

// An application data folder in a temporary folder, with config.json naming a data file
// in a folder of its own, and an empty session.
struct ConfiguredDataFolder {
  TempDir dir;
  ScopedEnv data_home{"XDG_DATA_HOME", dir.path().string()};
  tessel::AppServices app;
  tessel::RuntimeState state;
  std::filesystem::path data_path;

  ConfiguredDataFolder() {
    app.app_data_dir = dir / "com.pelmorant.tessel";
    std::filesystem::create_directories(app.app_data_dir);
    data_path = dir / "taller" / "mi-taller.tessel";
    std::filesystem::create_directories(data_path.parent_path());
    EXPECT_TRUE(tessel::write_workspace_config(app.app_data_dir / "config.json", data_path.string()));
  }
};

}  // namespace tessel::testing
