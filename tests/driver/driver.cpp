// Reads one JSON command call per line from standard input and prints one JSON answer per line.
// The command table joins here once it exists.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    nlohmann::json answer;
    answer["err"] = "driver: no commands yet";
    std::cout << answer.dump() << std::endl;
  }
  return 0;
}
