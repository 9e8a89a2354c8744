/*
 * Exports many pictures at once, each in a forked worker process. RunBatch checks the options,
 * plans one BatchRecord per picture and refuses clashes before a worker starts; Pool then keeps
 * its slots filled, reaps the workers and writes each outcome into the record, from which the
 * manifest is made. A worker answers in three ways: its exit status, the text in its messages file
 * and a WorkerResult in shared memory. An ending signal is passed on to the workers and stops new
 * launches, but those still running are waited for before the batch ends.
 */
#include "host/batch_export.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "host/batch_inputs.h"
#include "host/batch_manifest.h"
#include "host/batch_progress.h"
#include "host/file_replacement.h"
#include "host/headless_host.h"
#include "host/output_paths.h"
#include "host/picture_argument.h"
#include "host/program_run.h"
#include "host/quoting.h"

namespace host {
namespace {

// The workers running now, for the signal handler to pass the signal on to.
std::atomic<pid_t> runningWorkers[BatchOptions::mostJobs];
// Written by the handler and read by Pool's loop, which launches nothing more once it is nonzero.
volatile std::sig_atomic_t stoppedBy = 0;

// Runs as a signal handler, so it keeps to storing a flag, loading atomics and calling kill.
// Entries of 0 are skipped because kill(0, ...) would signal the whole process group, this process
// included.
void Stop(int signalNumber) {
  stoppedBy = signalNumber;
  for (std::atomic<pid_t>& worker : runningWorkers)
    if (pid_t pid = worker.load(); pid > 0) kill(pid, signalNumber);
}

// Launch blocks this set before the fork and Work unblocks it in the child, so both must use the
// same signals.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : runEndingSignals) sigaddset(&set, signalNumber);
  return set;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "velmo: %s\n", Escaped(message).c_str());
  return usageErrorStatus;
}

// Counts the cores this process may run on, so a batch confined to 2 cores of 16 starts 2 jobs. If
// that call fails, the cores online are counted instead; a sysconf failure of -1 becomes 1.
int DefaultJobs() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// Every input must be a file; no two may write one output, and no output may be an input.
bool PlanOutputs(const HostOptions& options, const std::vector<std::string>& pictures,
                 std::vector<BatchRecord>& records, std::string& error) {
  const std::string extension = "." + options.batch.format;
  // Device and inode identify a file, so an output that reaches a picture through a link or
  // another spelling of its path is found too.
  std::set<std::pair<dev_t, ino_t>> inputFiles;
  std::map<std::string, size_t> writers;
  for (const std::string& picture : pictures) {
    struct stat status {};
    if (stat(picture.c_str(), &status) != 0) {
      error = picture + ": " + std::strerror(errno);
      return false;
    }
    if (S_ISDIR(status.st_mode)) {
      error = picture + ": a directory, not a picture (find DIR -name '*.gif' lists its pictures)";
      return false;
    }
    inputFiles.insert({status.st_dev, status.st_ino});
    BatchRecord record;
    record.input = picture;
    record.output = OutputPathFor(options.batch.directory, picture, extension);
    // records.size() is the index this record gets when it is pushed below. If the output is
    // already taken, place keeps the index of the first picture, which the message names.
    auto [place, fresh] = writers.try_emplace(record.output, records.size());
    if (!fresh) {
      const std::string& first = records[place->second].input;
      error = first == picture ? picture + " is named twice"
                               : first + " and " + picture + " would both be written to " + record.output;
      return false;
    }
    records.push_back(std::move(record));
  }
  // A second pass, because an output may be a picture that comes later in the list. An output that
  // does not exist yet fails stat and cannot be one.
  for (const BatchRecord& record : records) {
    struct stat status {};
    if (stat(record.output.c_str(), &status) == 0 && inputFiles.contains({status.st_dev, status.st_ino})) {
      error = record.output + ": that is one of the pictures; exporting would replace it";
      return false;
    }
  }
  return true;
}

// Whether the output exists and is newer than its input.
bool UpToDate(const BatchRecord& record) {
  struct stat input {}, output {};
  // If either file cannot be examined the picture counts as out of date, so a worker runs and
  // reports what is wrong.
  if (stat(record.input.c_str(), &input) != 0 || stat(record.output.c_str(), &output) != 0) return false;
  // Equal times count as out of date, so the picture is exported again.
  return output.st_mtim.tv_sec > input.st_mtim.tv_sec ||
         (output.st_mtim.tv_sec == input.st_mtim.tv_sec && output.st_mtim.tv_nsec > input.st_mtim.tv_nsec);
}

// What a worker hands back beside its exit status.
struct WorkerResult {
  // Written in the worker and read in the parent, so whatever it holds must make sense in another
  // process; a pointer into the worker's own heap would not.
  ExportedPicture picture;
};

// The worker: an --export run of one picture, its standard output and error to messages.
// Never returns.
[[noreturn]] void Work(const HostOptions& base, const BatchInputs& inputs, const BatchRecord& record, int messages,
                       WorkerResult& result) {
  // The ending signals are still blocked from Launch. One sent before the unblock below stays
  // pending until the parent's handler has been replaced.
  for (int signalNumber : runEndingSignals) std::signal(signalNumber, SIG_DFL);
  RemoveTemporaryFilesOnSignals();
  const sigset_t ending = EndingSignals();
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
  // The program says why it stopped on standard output, the host on standard error.
  dup2(messages, STDOUT_FILENO);
  // Both descriptors share one file offset, so neither stream overwrites the other's text.
  dup2(messages, STDERR_FILENO);
  close(messages);
  std::fclose(stdin);

  HostOptions options = base;
  // Clearing the batch options makes this an ordinary export of one picture.
  options.batch = {};
  options.programArguments = inputs.programWords;
  // The picture follows the program's words: with two words, firstPicture is 2 and pictureEnd 3.
  options.firstPicture = options.programArguments.size();
  options.programArguments.push_back(record.input);
  options.pictureEnd = options.programArguments.size();
  options.listedAlone = true;
  options.exportPath = record.output;
  std::string error;
  std::error_code fault;
  const std::filesystem::path folder = std::filesystem::path(record.output).parent_path();
  // create_directories also returns false when the folder already exists, so the error code
  // decides. The folder is empty when the output is a bare file name.
  if (!folder.empty() && (std::filesystem::create_directories(folder, fault), fault)) {
    std::fprintf(stderr, "velmo: cannot make %s: %s\n", folder.c_str(), fault.message().c_str());
    std::fflush(stderr);
    _exit(HeadlessHost::runFailedStatus);
  }
  PictureArgument kind = PictureArgument::none;
  std::optional<RunEnd> end;
  // Each step runs only if the one before succeeded; otherwise end stays empty and error holds the
  // reason.
  if (PreparePictureArgument(options, kind, error) && CheckExport(options, kind, error))
    end = RunProgram(options, false, error);
  if (!end) std::fprintf(stderr, "velmo: %s\n", error.c_str());
  if (end && end->exported) result.picture = *end->exported;
  // _exit does not flush stdio, so text still buffered would be lost to the parent. It also skips
  // the exit handlers and static destructors inherited from the parent.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(end ? end->status : usageErrorStatus);
}

// The text a worker left in messages, each line without "velmo: ".
std::string MessageOf(int messages) {
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  off_t offset = 0;
  // The worker's writes moved the shared file offset to the end of the text, where a plain read
  // would find nothing; pread takes its own offset from 0.
  while ((count = pread(messages, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
    offset += count;
  }
  std::string message;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.starts_with("velmo: ")) line.remove_prefix(7);
    // Empty lines are dropped and the rest joined: "velmo: a", an empty line and "b" give "a; b".
    if (!line.empty()) message += (message.empty() ? "" : "; ") + std::string(line);
    start = end + 1;
  }
  return message;
}

std::string SignalName(int signalNumber) {
  // The abbreviation comes without its prefix, INT for SIGINT, and is null for a number without a
  // name.
  const char* abbreviation = sigabbrev_np(signalNumber);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signalNumber);
}

// Runs the workers and keeps the counts. A slot's index also picks its entry in results_ and
// runningWorkers, and a slot is free while its pid is 0. The records are held by reference and
// slots point into them, so the vector must not grow or move during Run.
class Pool {
 public:
  Pool(HostOptions& options, const BatchInputs& inputs, std::vector<BatchRecord>& records, BatchProgress& progress)
      : options_(options), inputs_(inputs), records_(records), progress_(progress) {
    counts_.total = records.size();
    const int jobs = options.batch.jobs > 0 ? options.batch.jobs : DefaultJobs();
    // No more slots than pictures: 8 jobs for 3 pictures make 3 slots.
    slots_.resize(static_cast<size_t>(std::min<size_t>(static_cast<size_t>(jobs), records.size())));
    // Shared and mapped before any fork, so that the parent sees what a worker writes; ordinary
    // memory would become a private copy in the child.
    void* shared = mmap(nullptr, sizeof(WorkerResult) * slots_.size(), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    results_ = shared == MAP_FAILED ? nullptr : static_cast<WorkerResult*>(shared);
  }
  ~Pool() {
    if (results_ != nullptr) munmap(results_, sizeof(WorkerResult) * slots_.size());
  }

  // Runs every picture; the counts at the end.
  const BatchCounts& Run() {
    if (results_ == nullptr) {
      for (BatchRecord& record : records_) Fail(record, std::string("cannot start: ") + std::strerror(errno));
      return counts_;
    }
    const std::vector<size_t> order = LargestFirst();
    size_t next = 0;
    // Each round fills the free slots, then waits for one worker. A launch that is skipped or
    // fails takes no slot, so the inner loop moves straight on to the next picture. After a stop
    // signal the rounds go on only until the running workers are reaped.
    while (true) {
      while (stoppedBy == 0 && next < order.size() && running_ < slots_.size()) Launch(records_[order[next++]]);
      if (running_ == 0) break;
      int status = 0;
      const pid_t pid = waitpid(-1, &status, 0);
      // A signal makes waitpid return -1, since the handlers are set without SA_RESTART; the next
      // round then sees stoppedBy.
      if (pid > 0) Reap(pid, status);
    }
    return counts_;
  }

 private:
  struct Slot {
    pid_t pid = 0;
    BatchRecord* record = nullptr;
    int messages = -1;
    std::chrono::steady_clock::time_point start;
  };

  // The largest pictures start first, so that none of them is left to run alone at the end.
  std::vector<size_t> LargestFirst() const {
    // Sorts indices and leaves the records in their own order. Sizes 10, 50, 10 give 1, 0, 2:
    // equal sizes keep their order, and a file that cannot be examined counts as 0.
    std::vector<std::pair<off_t, size_t>> sizes;
    for (size_t i = 0; i < records_.size(); ++i) {
      struct stat status {};
      sizes.emplace_back(stat(records_[i].input.c_str(), &status) == 0 ? status.st_size : 0, i);
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> order;
    for (const auto& [size, index] : sizes) order.push_back(index);
    return order;
  }

  // Serves pictures that never started as well as workers that ended badly. The count goes up
  // first, so that the progress line already includes this failure.
  void Fail(BatchRecord& record, const std::string& message) {
    record.state = BatchRecord::State::failed;
    record.message = message;
    ++counts_.failed;
    progress_.Say(Escaped(record.input + ": " + message), counts_);
  }

  void Launch(BatchRecord& record) {
    // Decided before a slot is taken, so a skipped picture costs no process.
    if (options_.batch.update && UpToDate(record)) {
      record.state = BatchRecord::State::upToDate;
      ++counts_.skipped;
      progress_.Update(counts_);
      return;
    }
    // Run calls only while running_ is below the number of slots, so a free one is found.
    const size_t index = static_cast<size_t>(std::find_if(slots_.begin(), slots_.end(),
                                                          [](const Slot& slot) { return slot.pid == 0; }) -
                                             slots_.begin());
    Slot& slot = slots_[index];
    // A file in memory rather than a pipe: the worker can write at length without the parent
    // having to read meanwhile.
    slot.messages = memfd_create("velmo-messages", MFD_CLOEXEC);
    if (slot.messages < 0) return Fail(record, std::string("cannot start: ") + std::strerror(errno));
    // Clears what the slot's previous worker left, before the new one can write.
    results_[index] = {};
    // Blocked across the fork: the worker must not run this process's handler, and the
    // handler must find the worker once it runs.
    const sigset_t ending = EndingSignals();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &ending, &previous);
    slot.start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // Work never returns, so everything below runs in the parent alone.
    if (pid == 0) Work(options_, inputs_, record, slot.messages, results_[index]);
    // Kept at once, because the calls before the failure message may change errno.
    const int fault = errno;
    if (pid > 0) {
      slot.pid = pid;
      slot.record = &record;
      runningWorkers[index] = pid;
      ++running_;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
      close(slot.messages);
      Fail(record, std::string("cannot start: ") + std::strerror(fault));
    }
  }

  void Reap(pid_t pid, int status) {
    const auto found = std::find_if(slots_.begin(), slots_.end(), [pid](const Slot& slot) { return slot.pid == pid; });
    // waitpid(-1) accepts any child of this process; one that holds no slot is ignored.
    if (found == slots_.end()) return;
    const size_t index = static_cast<size_t>(found - slots_.begin());
    Slot& slot = *found;
    // The system may give a reaped pid to another process, which Stop would then signal.
    runningWorkers[index] = 0;
    --running_;
    BatchRecord& record = *slot.record;
    record.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - slot.start).count();
    const std::string message = MessageOf(slot.messages);
    close(slot.messages);
    // Frees the slot, so the message, start time and record had to be taken from it first.
    slot = {};
    // Only a worker killed by a signal while the batch is stopping is interrupted, and it enters
    // none of the counts. One killed with no stop under way is a failure, and one that still exits
    // with 0 counts as exported.
    if (WIFSIGNALED(status) && stoppedBy != 0) {
      record.state = BatchRecord::State::interrupted;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      record.state = BatchRecord::State::exported;
      record.picture = results_[index].picture;
      ++counts_.exported;
      progress_.Update(counts_);
    } else {
      // Counted apart from other failures because RunBatch gives it its own exit status.
      if (WIFEXITED(status) && WEXITSTATUS(status) == HeadlessHost::runFailedStatus) ++writeFailures_;
      // The worker's own words come first, then the signal that ended it, then its bare exit
      // status.
      Fail(record, !message.empty() ? message
                   : WIFSIGNALED(status) ? "ended by " + SignalName(WTERMSIG(status))
                                         : "ended with status " + std::to_string(WEXITSTATUS(status)));
    }
  }

 public:
  size_t WriteFailures() const { return writeFailures_; }

 private:
  HostOptions& options_;
  const BatchInputs& inputs_;
  std::vector<BatchRecord>& records_;
  BatchProgress& progress_;
  BatchCounts counts_;
  std::vector<Slot> slots_;
  WorkerResult* results_ = nullptr;
  size_t running_ = 0;
  size_t writeFailures_ = 0;
};

}  // namespace

int RunBatch(HostOptions& options) {
  std::string error;
  if (!options.exportPath.empty()) return Usage("--export and --export-dir export one way or the other, not both");
  if (!options.snapshotDirectory.empty()) return Usage("--snapshot is for one picture, not --export-dir");
  // Only a display named by the user is refused; a default other than none is quietly replaced
  // below.
  if (options.displayNamed && options.display != "none")
    return Usage("--export-dir runs headless, not with --display=" + options.display);
  options.display = "none";
  std::optional<BatchInputs> inputs = GatherBatchInputs(options, error);
  if (!inputs) return Usage(error);
  std::vector<BatchRecord> records;
  if (!PlanOutputs(options, inputs->pictures, records, error)) return Usage(error);
  // Checked once the outputs are planned, because writing the manifest at the end would replace a
  // picture or a fresh export.
  if (!options.batch.manifestPath.empty()) {
    const FileIdentity manifest = IdentityOf(options.batch.manifestPath);
    for (const BatchRecord& record : records)
      if (manifest == IdentityOf(record.input) || manifest == IdentityOf(record.output))
        return Usage("--manifest=" + options.batch.manifestPath + ": that is a picture or an output of the batch");
  }
  std::error_code fault;
  std::filesystem::create_directories(options.batch.directory, fault);
  if (fault) return Usage("--export-dir=" + options.batch.directory + ": " + fault.message());

  // Cleared before the handlers are installed, so that a signal arriving right after is not
  // forgotten.
  stoppedBy = 0;
  for (int signalNumber : runEndingSignals) {
    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
  }
  BatchProgress progress(isatty(STDERR_FILENO) == 1);
  Pool pool(options, *inputs, records, progress);
  const BatchCounts counts = pool.Run();
  // Read once, so that the closing message and the exit status name the same signal.
  const int stopSignal = stoppedBy;
  progress.Finish(counts, stopSignal != 0 ? SignalName(stopSignal) : "");
  // A stop signal outranks failures, and a failed run outranks other failed pictures: SIGINT,
  // number 2, gives 130 whatever else went wrong.
  int status = stopSignal != 0          ? 128 + stopSignal
               : pool.WriteFailures() > 0 ? HeadlessHost::runFailedStatus
               : counts.failed > 0      ? HeadlessHost::commandFailedStatus
                                        : 0;
  // Written after a stop or failures too, since the records carry each picture's state.
  if (!options.batch.manifestPath.empty()) {
    const std::string text = ManifestText(records);
    if (!ReplaceFile(options.batch.manifestPath, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error)) {
      std::fprintf(stderr, "velmo: cannot write the manifest: %s\n", error.c_str());
      // An earlier failure or stop signal keeps its own status.
      if (status == 0) status = HeadlessHost::runFailedStatus;
    }
  }
  // Until here a signal during the manifest write only sets stoppedBy, which has already been
  // read, and does not end the process.
  for (int signalNumber : runEndingSignals) std::signal(signalNumber, SIG_DFL);
  return status;
}

}  // namespace host
