#pragma once

#include <cstdint>
#include <string>

#include "base/json_text.hpp"
#include "model/records.hpp"

namespace tessel {

// The workspace document held as records: what the store reads out of a data file and
// what a snapshot carries, written to JSON text only when it is answered.
struct WorkspaceDocument {
  std::uint32_t schemaVersion = 1;
  WorkspaceData data;

  bool operator==(const WorkspaceDocument&) const = default;
};

// The document as the core answers it, `schemaVersion` first, then `data`: its six lists
// and the keys of every record in ascending byte order of the key, every key written
// (absent optional texts as null). The same text the generic writer gives for
// storage_schema_to_json of the same records, without building that value. A large text is
// written fastest into room made for it first (workspace_document_text_size).
void write_workspace_document(JsonText& out, const WorkspaceDocument& document);
// The length of that text when no text in the document needs an escape; a little more
// otherwise. Room for the text can be made before it is written.
std::size_t workspace_document_text_size(const WorkspaceDocument& document);
std::string workspace_document_text(const WorkspaceDocument& document);

}  // namespace tessel
