// The one way the store rewrites a databank, and the swap-name claim every writer takes.
//
// A writer of this store holds the databank's swap name ("<TempDir>\DSP.<folder>.<file>.TMP")
// for as long as it changes the file: it creates the swap file exclusively, so two writers can
// never both believe they hold it, and keeps it open with a lock, so a waiter tells a live
// holder (however slow) from a stopped one. The swap stays empty: a program of the older rename
// protocol whose rename fails because the name is taken copies the swap onto the databank, and an
// empty swap gives it nothing to duplicate. A rewrite builds the new content under a temporary
// name beside the databank, pushes it to the disk and replaces the databank with it in one
// rename, after checking that it still holds the name and that the databank is still the file it
// read (otherwise it starts again), so the databank is never missing or partial and a writer
// that stops loses nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Data::Internal {

// The swap path of a databank (the text as the rewriting operation received it).
std::string SwapPathOf(const std::string& databank);

// Forgets the swaps already found undeletable or impossible to create (for a fresh start).
void ForgetSwapMemory();

// The swap name held by one writer. Taking it waits while another writer holds it, as
// AllocateSwap does; the claim gives the name back (deletes the swap file it created) when
// released or destroyed.
class SwapClaim {
 public:
  enum class State {
    Held,         // the swap file was created by this claim, which holds its lock
    Unavailable,  // the swap file cannot be created at all (e.g. no temporary folder)
    GaveUp,       // a stale swap could not be removed, or the wait reached its bound
  };

  // Claims the swap name of `databank`. With `logAllocation`, writes the "allocated swap" line
  // of rewrites when the access log is on. A write that cannot have the name does not happen:
  // without it, another writer's change could be lost.
  static SwapClaim Take(const std::string& databank, bool logAllocation);

  SwapClaim(SwapClaim&& other) noexcept;
  SwapClaim& operator=(SwapClaim&&) = delete;
  SwapClaim(const SwapClaim&) = delete;
  ~SwapClaim();

  State GetState() const { return state_; }
  bool MayWrite() const { return state_ == State::Held; }
  const std::string& SwapPath() const { return swapPath_; }
  // True while the file at the swap name is still the one this claim created (a program that
  // takes no lock may have removed it).
  bool StillHeld() const;
  // Deletes the swap file if it is still the one this claim created.
  void Release();

 private:
  SwapClaim(std::string swapPath, State state);

  std::string swapPath_;
  State state_;
  std::unique_ptr<platform::File> lockFile_;
  platform::FileIdentity identity_;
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
// `linesToAppend` is written with CR LF. A line that goes but holds a lone LF (a file written
// with LF line ends reads as one long line) keeps what follows its first LF, judged again the
// same way, so that the other lines of such a file are not wiped with it. When no file exists, a
// file is made of the appended lines only if there are any. Logs the "allocated swap" line when
// the access log is on. A rewrite whose read of the old file fails keeps the file as it is.
// A rewrite that appends nothing and would give the file back byte for byte is skipped (no swap
// is used and no line logged), unless a swap file is present, since a writer of the older rename
// protocol may then be rebuilding the file. The skip keeps the snapshot's removal before each
// font record from copying the whole databank every time, and leaves the file's stamp, on which
// every cache of this and other programs relies, unchanged.
RewriteOutcome RewriteDatabank(const std::string& databank, const std::string& path,
                               const KeepLine& keepLine,
                               const std::vector<std::string>& linesToAppend);

// How a guarded append or in-place write ended.
enum class WriteResult {
  Written,    // done, and the file written is still the databank under a held claim
  Failed,     // nothing written (a failed write is undone)
  Disturbed,  // written, but the claim or the databank changed meanwhile: check and try again
};

// Appends one line (CR LF added) to the file at `path`, creating it when missing; with
// `breakFirst`, a CR LF goes before it to end a last line that lacks its terminator. The caller
// holds `claim`. The line reaches the disk before this returns; an append that did not complete
// is cut off again. Sets `fileNumber` to the number of the appended file (0 when it could not
// be opened).
WriteResult AppendLine(const std::string& path, const std::string& line, bool breakFirst,
                       const SwapClaim& claim, int& fileNumber);

// True when both facts describe the same file, unchanged: identity, date-time and length.
bool SameFileState(const platform::FileFacts& first, const platform::FileFacts& second);

// True when the file at `path` is still the open `file` and the claim is still held: what was
// written went into the databank and no writer without a lock got in between.
bool StillTheDatabank(const std::string& path, platform::File& file, const SwapClaim& claim);

// Appends one line as AppendLine does while holding the databank's swap name, adding the CR LF
// that a last line without terminator needs. Returns the file number of the appended file (0
// when nothing was appended) and sets `stampAfter` as RewriteOutcome does.
int AppendLineHoldingSwap(const std::string& databank, const std::string& path,
                          const std::string& line, std::string* stampAfter = nullptr);

// True when the write cache shows that `key` was written with a value into the file as it now
// stands (stamp): the last Set of that key really recorded it.
bool JustRecorded(const std::string& path, const std::string& stamp, const std::string& key);

}  // namespace Data::Internal
