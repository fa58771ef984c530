/*
 * Declares handlers that share one signature, so a pointer to each of them fits ServiceCommand and
 * a caller can run them without knowing which arguments they read. A handler that needs no
 * arguments or no state still accepts them and ignores them.
 */
#pragma once

// The command bodies of the backup, document-file and dialog services, in the command
// table's terms: decode the JSON arguments, run the service, encode its answer.

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_table.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"

namespace tessel {

using ServiceCommand = CommandAnswer (*)(AppServices& app, RuntimeState& state, std::string_view command,
                                         const nlohmann::json& args);

// The path handlers answer a text, or null when there is no path.
CommandAnswer command_workspace_pick_save_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer command_workspace_pick_open_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer command_backup_pick_folder(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer command_backup_pick_open_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Reads `suggestedFileName`; a missing or wrong one is an error, while no chosen path is null.
CommandAnswer command_pdf_pick_save_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Reads `path` and `bytes`, and answers null once the file is written.
CommandAnswer command_pdf_write_file(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Reads `suggestedFileName` and `bytes`, and answers with the text the service returns.
CommandAnswer command_pdf_write_temp_and_open(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer command_read_image_bytes(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Answers null on success, or the service's error.
CommandAnswer command_workspace_open_current_folder(AppServices&, RuntimeState&, std::string_view,
                                                    const nlohmann::json&);
CommandAnswer command_backup_create(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Reads `path` and answers the restored workspace's snapshot as JSON text.
CommandAnswer command_backup_restore(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);

}  // namespace tessel
