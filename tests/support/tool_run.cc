// What both hosts' RunTool share: the console text the tool is expected to write.
#include "support/tool_run.h"

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
