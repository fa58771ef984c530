/*
 * Bodies that decode document and image arguments, hand them to the file and picker functions, and
 * encode the outcome. Arguments are read one after another and the first failure is answered at
 * once, so no file is touched until all of them have been decoded. Apart from the save dialog,
 * which uses the services and the state, the bodies work from their arguments alone.
 */
#include "lib/commands/document_commands.hpp"

#include "lib/commands/command_args.hpp"
#include "lib/files/document_files.hpp"
#include "lib/files/path_pickers.hpp"

namespace tessel {

using nlohmann::json;

CommandAnswer pdf_write_file(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto path = path_arg(command, args, "path");
  if (!path) return answer_error(path.error());
  auto bytes = bytes_arg(command, args, "bytes");
  if (!bytes) return answer_error(bytes.error());
  auto written = write_pdf_file(path.value(), bytes.value());
  if (!written) return answer_error(written.error());
  // A write has nothing to report on success, so the answer is a JSON null.
  return answer_value(nullptr);
}

CommandAnswer pdf_write_temp_and_open(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto name = path_arg(command, args, "suggestedFileName");
  if (!name) return answer_error(name.error());
  auto bytes = bytes_arg(command, args, "bytes");
  if (!bytes) return answer_error(bytes.error());
  auto written = write_and_open_temp_pdf(name.value(), bytes.value());
  if (!written) return answer_error(written.error());
  // The answer is the path of the temporary file, which holds a generated prefix and so differs
  // from the suggested name.
  return answer_value(written.value());
}

CommandAnswer pdf_pick_save_path(AppServices& app, RuntimeState& state, std::string_view command, const json& args) {
  auto suggested = string_arg(command, args, "suggestedFileName");
  if (!suggested) return answer_error(suggested.error());
  // Only a bad argument is an error here; having no path to give is a normal answer.
  return answer_path_or_null(pick_pdf_save_path(app, state, suggested.value()));
}

CommandAnswer read_image_bytes(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto path = path_arg(command, args, "path");
  if (!path) return answer_error(path.error());
  auto bytes = read_image_file(path.value());
  if (!bytes) return answer_error(bytes.error());
  return answer_value(json(bytes.value()));  // an array of numbers, not a text
}

}  // namespace tessel
