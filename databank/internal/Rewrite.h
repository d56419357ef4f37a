// The one way the store rewrites a databank, and the swap-name claim every writer takes.
//
// A writer of this store holds the databank's swap name ("<TempDir>\DSP.<folder>.<file>.TMP")
// for as long as it changes the file: it creates the swap file exclusively, so two writers can
// never both believe they hold it, and programs that follow the older rename protocol see the
// name taken and wait. A rewrite puts the old content in the swap, builds the new content under a
// temporary name beside the databank and replaces the databank with it in one rename, so the
// databank is never missing or partial and a writer that stops loses nothing: its swap is then
// only a stale backup that the next writer removes after the time-out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Data::Internal {

// The swap path of a databank (the text as the rewriting operation received it).
std::string SwapPathOf(const std::string& databank);

// The swap name held by one writer. Taking it waits while another writer holds it, as
// AllocateSwap does; the claim gives the name back (deletes the swap file it created) when
// released or destroyed.
class SwapClaim {
 public:
  enum class State {
    Held,         // the swap file was created by this claim
    Unavailable,  // the swap file cannot be created at all (e.g. no temporary folder): the
                  // writer goes on without the guard, as a store without swap files would
    GaveUp,       // a stale swap could not be removed after the time-out: do not write
  };

  // Claims the swap name of `databank`. With `logAllocation`, writes the "allocated swap" line
  // of rewrites when the access log is on. With a `backupOf` path, fills the new swap file with
  // the bytes of that file.
  static SwapClaim Take(const std::string& databank, bool logAllocation,
                        const std::string* backupOf = nullptr);

  SwapClaim(SwapClaim&& other) noexcept;
  SwapClaim& operator=(SwapClaim&&) = delete;
  SwapClaim(const SwapClaim&) = delete;
  ~SwapClaim();

  State GetState() const { return state_; }
  // True unless the writer must give up.
  bool MayWrite() const { return state_ != State::GaveUp; }
  const std::string& SwapPath() const { return swapPath_; }
  // Deletes the swap file if it is still the one this claim created.
  void Release();

 private:
  SwapClaim(std::string swapPath, State state);

  std::string swapPath_;
  State state_;
  uint64_t identity_[2] = {};
};

// What a rewrite did, for the access log and the caches.
struct RewriteOutcome {
  bool ran = false;        // a claim allowed the rewrite to run (false: gave up on the swap)
  bool foundFile = false;  // a databank file existed when the rewrite began
  bool replaced = false;   // the databank now holds the new content
  bool skipped = false;    // nothing to do: the file already is what the rewrite would make
  bool changed = false;    // a line was dropped or appended
  int newFileNumber = 0;   // file number of the file the new content was written to
  int swapFileNumber = 0;  // file number of the old content read for the copy
  std::string stampAfter;  // FileStamp of the databank right after the rewrite, taken while the
                           // swap name was still held (empty when there is no file)
};

// Decides for each line of the old databank (without its terminator) whether it stays.
using KeepLine = std::function<bool(const std::string& line)>;

// Rewrites the databank at `path` (`databank` is the text the caller received, for the swap
// name): every old line for which keepLine holds is copied unchanged with CR LF, then each of
// `linesToAppend` is written with CR LF. When no file exists, a file is made of the appended
// lines only if there are any. Logs the "allocated swap" line when the access log is on.
// A rewrite that appends nothing and would give the file back byte for byte is skipped (no swap
// is used and no line logged), unless a swap file is present, since a writer of the older rename
// protocol may then be rebuilding the file. The skip keeps the snapshot's removal before each
// font record from copying the whole databank every time, and leaves the file's stamp, on which
// every cache of this and other programs relies, unchanged.
RewriteOutcome RewriteDatabank(const std::string& databank, const std::string& path,
                               const KeepLine& keepLine,
                               const std::vector<std::string>& linesToAppend);

// Appends one line (CR LF added) to the file at `path`, creating it when missing; with
// `breakFirst`, a CR LF goes before it to end a last line that lacks its terminator. The caller
// holds the swap name. Returns the file number of the appended file, 0 when it could not open.
int AppendLine(const std::string& path, const std::string& line, bool breakFirst);

// Appends one line as AppendLine does while holding the databank's swap name, adding the CR LF
// that a last line without terminator needs. Returns the file number of the appended file (0
// when it could not be opened or the writer gave up on the swap) and sets `stampAfter` as
// RewriteOutcome does.
int AppendLineHoldingSwap(const std::string& databank, const std::string& path,
                          const std::string& line, std::string* stampAfter = nullptr);

}  // namespace Data::Internal
