// The power-cut model over a recorded run: per cut point, what the device holds of one
// file for sure (its last flush) and the writes that may or may not have reached it.
#include "crash/power_cut.h"

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

// Reads a recorded run back into events and replays prefixes of them to list what one file may
// hold after a cut. ReadRecording keeps the log's order, which the replay depends on. For each
// prefix, ForEachCutState asks NameAt which file the path leads to, folds that file's flushed
// writes into a base image, and has ForEachSubset choose which later writes Apply lays over it.
std::vector<RecordedEvent> ReadRecording(const std::filesystem::path& log) {
  std::vector<RecordedEvent> events;
  if (!std::filesystem::exists(log)) return events;
  const std::string data = ReadBytes(log.string() + ".data");
  std::istringstream lines(ReadBytes(log));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    RecordedEvent e;
    std::size_t length = 0, at = 0;
    if (kind == "name") {
      e.What = RecordedEvent::Kind::Name;
      words >> e.File >> e.Path;
    } else if (kind == "cut") {
      e.What = RecordedEvent::Kind::Cut;
      words >> e.File;
    } else if (kind == "write") {
      e.What = RecordedEvent::Kind::Write;
      words >> e.File >> e.Position >> length >> at;
      e.Bytes = data.substr(at, length);
    } else if (kind == "sync") {
      e.What = RecordedEvent::Kind::Sync;
      words >> e.File;
    } else if (kind == "syncdir") {
      e.What = RecordedEvent::Kind::SyncDirectory;
      words >> e.Path;
    } else if (kind == "console") {
      e.What = RecordedEvent::Kind::Console;
      words >> length >> at;
      e.Bytes = data.substr(at, length);
    } else {
      // A blank line or an unknown kind adds no event, so it makes no cut point either.
      continue;
    }
    events.push_back(e);
  }
  return events;
}

namespace {
using Kind = RecordedEvent::Kind;

void Apply(std::string& bytes, const RecordedEvent& write) {
  // Writing "xy" at 4 into "ab" gives end 6: the bytes grow to 6 and positions 2 and 3 read as
  // zeros. A write that ends inside the bytes leaves their size alone.
  const std::size_t end = write.Position + write.Bytes.size();
  if (bytes.size() < end) bytes.resize(end, '\0');
  bytes.replace(write.Position, write.Bytes.size(), write.Bytes);
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// The name's state at a cut point: which file it leads to, and whether that is sure;
// when not, the file it surely led to before (none: it may not be there at all).
struct NameAtCut {
  std::optional<std::uint64_t> File;
  bool Sure = true;
  std::optional<std::uint64_t> Before;
};

NameAtCut NameAt(const std::vector<RecordedEvent>& events, std::size_t point,
                 const std::string& path, const std::optional<FileBefore>& before) {
  NameAtCut name;
  if (before) name.File = before->File;
  for (std::size_t i = 0; i < point; ++i) {
    const RecordedEvent& e = events[i];
    if (e.What == Kind::Name && e.Path == path) {
      if (name.Sure) name.Before = name.File;
      name.File = e.File;
      name.Sure = false;
    } else if (e.What == Kind::SyncDirectory && e.Path == DirectoryOf(path)) {
      name.Sure = true;
      name.Before.reset();
    }
  }
  return name;
}

// Every subset of `count` items with at most `bound` in or out, as masks of the items in.
void ForEachSubset(std::size_t count, std::size_t bound,
                   const std::function<void(const std::vector<bool>&)>& visit) {
  std::vector<bool> in(count, false);
  const std::function<void(std::size_t, std::size_t)> walk = [&](std::size_t next,
                                                                 std::size_t taken) {
    if (next == count) {
      // With count 4 and bound 1 this passes 0, 1, 3 or 4 items in, so 1 + 4 + 4 + 1 = 10 of the
      // 16 masks. A count of 0 gives one empty mask.
      if (taken <= bound || count - taken <= bound) visit(in);
      return;
    }
    // Prune: a subset that can no longer end with few in or few out.
    const std::size_t left = count - next;
    // `count - taken - left` is the number already left out; neither tally can shrink as the walk
    // goes deeper.
    if (taken > bound && count - taken - left > bound) return;
    in[next] = true;
    walk(next + 1, taken + 1);
    in[next] = false;
    walk(next + 1, taken);
  };
  walk(0, 0);
}
}  // namespace

bool ForEachCutState(const std::vector<RecordedEvent>& events, const std::string& path,
                     const std::optional<FileBefore>& before, std::size_t bound,
                     const std::function<void(const CutState&)>& visit) {
  for (const RecordedEvent& e : events)
    if (e.What == Kind::Cut) return false;
  for (std::size_t point = 0; point <= events.size(); ++point) {
    const NameAtCut name = NameAt(events, point, path, before);
    if (!name.File) {
      visit({point, false, ""});
      continue;
    }
    // A name given in place of another file's since the directory's last flush may still
    // lead to that file.
    if (!name.Sure && !name.Before) visit({point, false, ""});
    const auto visitFile = [&](std::uint64_t file) {
      std::string flushed = before && before->File == file ? before->Bytes : "";
      std::vector<const RecordedEvent*> pending;
      for (std::size_t i = 0; i < point; ++i) {
        const RecordedEvent& e = events[i];
        if (e.File != file) continue;
        if (e.What == Kind::Write) pending.push_back(&e);
        if (e.What != Kind::Sync) continue;
        for (const RecordedEvent* w : pending) Apply(flushed, *w);
        pending.clear();
      }
      ForEachSubset(pending.size(), bound, [&](const std::vector<bool>& in) {
        CutState state{point, true, flushed};
        for (std::size_t i = 0; i < pending.size(); ++i)
          if (in[i]) Apply(state.Bytes, *pending[i]);
        visit(state);
      });
    };
    if (!name.Sure && name.Before) visitFile(*name.Before);
    visitFile(*name.File);
  }
  return true;
}
