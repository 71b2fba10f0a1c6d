// Writes the command table as JSON to the path it is given: every command's
// name, kind and arguments (key, type, required). The build runs it and the
// page's tests compare their view of the commands with what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command_table.hpp"

namespace {

std::string_view kind_name(command::CommandKind kind) {
  switch (kind) {
    case command::CommandKind::sync:
      return "sync";
    case command::CommandKind::async:
      return "async";
    case command::CommandKind::blocking:
      return "blocking";
    case command::CommandKind::network:
      return "network";
  }
  return "async";
}

nlohmann::json table_json() {
  nlohmann::json commands = nlohmann::json::array();
  for (const command::CommandEntry& entry : core::command_table()) {
    nlohmann::json args = nlohmann::json::array();
    for (const command::ArgSpec& spec : entry.args) {
      args.push_back({{"key", spec.key}, {"type", command::arg_type_name(spec.type)}, {"required", spec.required}});
    }
    commands.push_back({{"name", entry.name}, {"kind", kind_name(entry.kind)}, {"args", std::move(args)}});
  }
  return {{"commands", std::move(commands)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: command_table_dump <output.json>\n";
    return 2;
  }
  const std::filesystem::path target = argv[1];
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << table_json().dump(2) << '\n';
    if (!out.flush()) {
      std::cerr << "command_table_dump: cannot write " << temporary << '\n';
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::cerr << "command_table_dump: cannot rename to " << target << ": " << error.message() << '\n';
    return 1;
  }
  return 0;
}
