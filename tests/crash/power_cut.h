// What a power cut may leave of a run that zdrtool_recording logged: the log read back,
// and every state one file's name and bytes may be found in after a cut at any point
// of the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RecordedEvent {
  enum class Kind { Name, Cut, Write, Sync, SyncDirectory, Console };
  Kind What = Kind::Write;
  std::uint64_t File = 0;  // the inode number (Name, Cut, Write, Sync)
  std::string Path;        // the name made (Name) or the directory flushed (SyncDirectory)
  std::uint64_t Position = 0;
  std::string Bytes;  // written (Write) or shown (Console)
};

// The events of the log at `log` (its bytes in `log`.data); empty when there is none.
std::vector<RecordedEvent> ReadRecording(const std::filesystem::path& log);

// The file a name leads to before the run: its inode number and bytes, on the device.
struct FileBefore {
  std::uint64_t File = 0;
  std::string Bytes;
};

struct CutState {
  std::size_t Point = 0;  // how many events came before the cut
  bool Named = false;     // the name leads to a file (else there is none)
  std::string Bytes;      // what that file holds
};

// Calls `visit` with every state that the file named `path` (absolute) may be in after
// a cut following each prefix of `events`. A file holds what it held at its last flush,
// and of the writes since then any subset that has at most `bound` writes in it or
// leaves at most `bound` out, each applied in order; its size follows the writes that
// reached it, and what none of them reached reads as zeros. A name made since the last
// flush of its directory may be there or not; one given in place of another file since
// then may still lead to that file. Returns false, visiting nothing, when the
// file was cut to length 0, which this model does not follow.
bool ForEachCutState(const std::vector<RecordedEvent>& events, const std::string& path,
                     const std::optional<FileBefore>& before, std::size_t bound,
                     const std::function<void(const CutState&)>& visit);
