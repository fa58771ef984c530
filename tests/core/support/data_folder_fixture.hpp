#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "database/data_file.hpp"
#include "lib/session/lock_file.hpp"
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

  // What opening the workspace leaves behind: the lock held and recorded, a connection to the
  // data file installed.
  void open_session() {
    auto lock = tessel::acquire_lock(state, data_path);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(tessel::set_active_lock(state, lock.value()));
    auto connection = tessel::open_connection(data_path);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(tessel::set_connection(state, std::make_shared<tessel::Connection>(std::move(connection).value()), {},
                                       std::nullopt, data_path));
  }
};

}  // namespace tessel::testing
