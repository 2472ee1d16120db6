/*
 * Makes damaged copies of a small valid file and runs a function on each in forked children under
 * limits on time, memory and file size. run_converter_variants wraps convert_and_check as the
 * body; run_file_variants writes each variant to its own directory and passes the bodies in
 * batches to run_batch_in_child. The child reports finished bodies through a pipe, and the parent
 * works out from the pipe, the exit status and the log which body ended the child early. Variants
 * left over then start in a new child, and failing ones are kept on disk.
 */
#include "harness.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested #if because a preprocessor without __has_feature could not parse the call on
// the #elif line.
#define HOSTILE_ASAN 1
#endif
#endif

#ifdef HOSTILE_ASAN
// AddressSanitizer maps terabytes of shadow memory, so RLIMIT_AS cannot bound a child there;
// its own limit refuses any single allocation above 1 GiB instead.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024:detect_leaks=0"; }
#endif

namespace hostile {
namespace {

namespace fs = std::filesystem;

// Written by the child after each body returned (with the body's number and its text), so an
// exit from inside a body is told apart.
constexpr char kDone[] = "\x01hostile-done ";
// Variants run one after another in one child.
constexpr std::size_t kBatchSize = 16;
// Written by expect_exit before a call that must end the process, then the status.
constexpr char kExpectExit[] = "\x01hostile-exit ";

// Stays -1 in the parent and becomes the pipe's write end in the child, which is how expect_exit
// knows whether there is a parent to tell.
int child_channel = -1;

// Soft and hard limit are set alike, so an unprivileged body cannot raise the limit again.
void set_limit(int resource, std::uint64_t value) {
  struct rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &limit);
}

// An allocation refused for its size: std::bad_alloc under the address-space bound, or
// AddressSanitizer's report of its own bound (it ends the child) in a sanitizer build.
constexpr char kMemoryFault[] = "an allocation beyond the memory bound";

// AddressSanitizer ends the process without throwing, so the child's log is the one place where
// such a refusal can be told from another early exit.
bool log_shows_sanitizer_allocation_failure(const std::string& path) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("AddressSanitizer: allocation-size-too-big") != std::string::npos ||
         text.find("AddressSanitizer: out of memory") != std::string::npos;
}

std::string log_tail(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > 1500) text = "..." + text.substr(text.size() - 1500);
  return text.empty() ? std::string() : "\n  --- output of the child ---\n" + text;
}

// The positions first .. last - 1 (or `count` of them spread evenly when there are more).
std::vector<std::size_t> spread(std::size_t first, std::size_t last, std::size_t count) {
  std::vector<std::size_t> at;
  if (last <= first || count == 0) return at;
  // With first = 96, last = 1000 and count = 48 the span is 904, giving 96, 114, and so on up to
  // 981. Since k stays below count, `last` is not reached, and since the span exceeds count, no
  // position repeats.
  const std::size_t span = last - first;
  if (span <= count) {
    for (std::size_t i = first; i < last; ++i) at.push_back(i);
  } else {
    for (std::size_t k = 0; k < count; ++k) at.push_back(first + k * span / count);
  }
  return at;
}

// No conversion of a small file needs more memory than this.
constexpr long MAX_RSS_GROWTH_KIB = 256 * 1024;

// Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is freed,
// so callers compare two readings.
long peak_rss_kib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string hex(unsigned v) {
  static const char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

}  // namespace

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Uses write() and not a stream, so the marker is in the pipe before the process ends, however it
// ends. Outside a child the call does nothing.
void expect_exit(int status) {
  if (child_channel < 0) return;
  const std::string marker = kExpectExit + std::to_string(status) + "\n";
  (void)!write(child_channel, marker.data(), marker.size());
}

// "byte 12 = 0xff" becomes "byte_12___0xff". The cast is needed because isalnum is undefined for
// negative char values.
std::string file_label(const std::string& label) {
  std::string name;
  for (char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::string reproducer_dir(const std::string& suite) {
  const char* keep = std::getenv("QMV_HOSTILE_FAILURES");
  const char* build = std::getenv("QMV_BUILD_DIR");
  // A variable that is set but empty counts as unset.
  std::string root = keep && *keep ? keep : build && *build ? std::string(build) + "/hostile-failures" : "hostile-failures";
  return root + "/" + suite;
}

// Runs the bodies in order in one child. An empty text means passed, other text is the fault, and
// no value means the body did not run because an earlier one ended the child; the caller must run
// it again.
std::vector<std::optional<std::string>> run_batch_in_child(const std::vector<std::function<std::string()>>& bodies,
                                                          const Limits& limits, const std::string& log_path) {
  std::vector<std::optional<std::string>> results(bodies.size());
  if (bodies.empty()) return results;
  int channel[2];
  // O_CLOEXEC keeps the pipe out of programs a body may exec; one that outlived the child would
  // hold the write end open and keep the parent reading.
  if (pipe2(channel, O_CLOEXEC) != 0) {
    results[0] = "pipe failed";
    return results;
  }
  // Empties the stdio buffers before the fork, or a body that calls exit would write the parent's
  // pending output a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    results[0] = "fork failed";
    return results;
  }
  if (pid == 0) {
    close(channel[0]);
    child_channel = channel[1];
    int in = open("/dev/null", O_RDONLY);
    int out = log_path.empty() ? open("/dev/null", O_WRONLY) : open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    close(in);
    close(out);
    set_limit(RLIMIT_CORE, 0);
    set_limit(RLIMIT_FSIZE, limits.file_size);
#ifndef HOSTILE_ASAN
    set_limit(RLIMIT_AS, limits.address_space);
#endif
    // An ignored or handled SIGALRM is inherited through fork; the default action makes the alarm
    // end the child.
    signal(SIGALRM, SIG_DFL);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      // Restarts the clock, so the time bound holds for one body and not for the batch.
      alarm(static_cast<unsigned>(limits.seconds));
      std::string result;
      try {
        result = bodies[i]();
      } catch (const std::bad_alloc&) {
        // A caught exception becomes that body's fault, and the child goes on with the next body.
        result = kMemoryFault;
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      } catch (...) {
        result = "unknown exception";
      }
      const std::string record = kDone + std::to_string(i) + "\x02" + result + "\x03";
      (void)!write(channel[1], record.data(), record.size());
    }
    // Skips the atexit handlers and static destructors inherited from the parent, which belong to
    // the test process.
    _exit(0);
  }
  // The parent must give up its own write end, or read would not report the end of the data after
  // the child is gone.
  close(channel[1]);
  std::string report;
  char buffer[4096];
  // The pipe is drained before waitpid: a child blocked on a full pipe could not end while the
  // parent waited for it.
  for (;;) {
    ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got > 0) report.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) break;
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}

  // The records of the bodies that returned, in order; an expected exit leaves its marker.
  std::size_t at = 0, finished = 0;
  for (std::size_t found; (found = report.find(kDone, at)) != std::string::npos;) {
    const std::size_t text = report.find('\x02', found) + 1;
    const std::size_t stop = report.find('\x03', text);
    // A record without its closing byte was cut off by the child's end, so its body does not count
    // as finished.
    if (stop == std::string::npos) break;
    std::string fault = report.substr(text, stop - text);
    for (std::size_t m; (m = fault.find(kExpectExit)) != std::string::npos;)
      fault.erase(m, fault.find('\n', m) + 1 - m);  // the call returned, which is as good
    results[finished++] = fault.empty() ? std::string() : fault + log_tail(log_path);
    // Moving past the record also passes a marker written earlier by the same body, so one found
    // in `rest` below belongs to the body that was still running.
    at = stop + 1;
  }
  if (finished == bodies.size()) {
    // With every body returned, a bad end came after the last one, and it replaces that body's
    // result.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) results.back() = "the child did not end cleanly";
    return results;
  }
  // The body that was running when the child ended.
  const std::string rest = report.substr(at);
  const std::size_t expected = rest.find(kExpectExit);
  // Emplaced as an empty text, which means passed; it stays so when the child left with the
  // announced status.
  std::string& culprit = results[finished].emplace();
  if (expected != std::string::npos && WIFEXITED(status)) {
    const int wanted = std::atoi(rest.c_str() + expected + sizeof kExpectExit - 1);
    // A parent sees just the low eight bits of an exit status, so an announced -1 is compared as
    // 255.
    if ((wanted & 0xFF) != WEXITSTATUS(status))
      culprit = "exit status " + std::to_string(WEXITSTATUS(status)) + " where " + std::to_string(wanted & 0xFF) +
                " was expected" + log_tail(log_path);
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    culprit = (sig == SIGALRM ? "exceeded the time bound of " + std::to_string(limits.seconds) + " s"
               : sig == SIGXFSZ ? "wrote more than the file-size bound"
               : sig == SIGFPE  ? "a floating-point trap (the programs end such a run in their abort path)"
                                : std::string("killed by signal ") + strsignal(sig)) +
              log_tail(log_path);
  } else if (log_shows_sanitizer_allocation_failure(log_path)) {
    culprit = kMemoryFault + log_tail(log_path);
  } else {
    // An exit that was not announced through expect_exit is a fault even with status 0.
    culprit = "ended inside the call with exit status " + std::to_string(WEXITSTATUS(status)) + log_tail(log_path);
  }
  return results;
}

std::string run_in_child(const std::function<std::string()>& body, const Limits& limits, const std::string& log_path) {
  return run_batch_in_child({body}, limits, log_path).front().value_or("not run");
}

std::vector<Variant> make_variants(const Bytes& fixture, const VariantPlan& plan) {
  std::vector<Variant> variants;
  // Starts with the fixture, so a change that alters nothing is dropped. For a byte that is 0x00,
  // the five dense values leave three variants: 0xff, 0x80 and 0x01.
  std::set<Bytes> seen{fixture};
  auto add = [&](std::string label, Bytes bytes) {
    if (seen.insert(bytes).second) variants.push_back({std::move(label), std::move(bytes)});
  };
  const std::size_t n = fixture.size();
  // The standard fixes the output of mt19937, and plain remainders are used in place of library
  // distributions, whose results may differ by library, so a seed gives the same variants
  // everywhere.
  std::mt19937 random(plan.seed);

  // Passing n as the count means no length is left out. Length 0, the empty file, is included; the
  // full length is not.
  for (std::size_t length : spread(0, std::min(n, plan.all_prefixes_below), n))
    add("prefix " + std::to_string(length), Bytes(fixture.begin(), fixture.begin() + static_cast<long>(length)));
  for (std::size_t length : spread(std::min(n, plan.all_prefixes_below), n, plan.sampled_prefixes))
    add("prefix " + std::to_string(length), Bytes(fixture.begin(), fixture.begin() + static_cast<long>(length)));

  auto set_byte = [&](std::size_t at, unsigned value) {
    Bytes changed = fixture;
    changed[at] = static_cast<std::uint8_t>(value);
    add("byte " + std::to_string(at) + " = " + hex(value), std::move(changed));
  };
  const std::size_t dense_first = std::min(n, plan.dense_from);
  const std::size_t dense_last = std::min(n, dense_first + plan.dense_bytes);
  for (std::size_t at : spread(dense_first, dense_last, n)) {
    const unsigned b = fixture[at];
    for (unsigned value : {0x00u, 0xFFu, 0x80u, (b + 1) & 0xFF, (b - 1) & 0xFF}) set_byte(at, value);
    for (unsigned value : plan.extra_values) set_byte(at, value);
  }
  // The other positions, as one range with the dense bytes taken out.
  std::vector<std::size_t> sampled;
  // Positions are picked as if the dense bytes were cut out, then shifted back. With dense bytes
  // 10 to 49, k = 9 stays 9 and k = 10 becomes 50.
  for (std::size_t k : spread(0, n - (dense_last - dense_first), plan.sampled_bytes))
    sampled.push_back(k < dense_first ? k : k + (dense_last - dense_first));
  for (std::size_t at : sampled) {
    set_byte(at, 0x00);
    set_byte(at, 0xFF);
    set_byte(at, random() & 0xFF);
    for (unsigned value : plan.extra_values) set_byte(at, value);
  }
  // The test of n keeps an empty fixture from dividing by zero. Repeated flips are dropped by
  // `add`, so fewer variants than sampled_bits may result.
  for (std::size_t k = 0; k < plan.sampled_bits && n > 0; ++k) {
    const std::size_t at = random() % n;
    const unsigned bit = random() % 8;
    Bytes changed = fixture;
    changed[at] = static_cast<std::uint8_t>(changed[at] ^ (1u << bit));
    add("bit " + std::to_string(bit) + " of byte " + std::to_string(at), std::move(changed));
  }
  return variants;
}

std::string run_file_variants(const std::string& suite, const std::string& file_name, const Bytes& fixture,
                              const FileBody& body,
                              const VariantPlan& plan, const Limits& limits) {
  // The fixture must stay at index 0, because is_fixture is derived from that index below.
  std::vector<Variant> cases{{"the fixture itself", fixture}};
  for (Variant& v : make_variants(fixture, plan)) cases.push_back(std::move(v));

  std::string failures;
  int failed = 0;
  auto report = [&](const Variant& variant, const std::string& fault) {
    if (++failed > 8) return;  // the first few tell the story; the count tells the rest
    std::error_code ec;
    const std::string keep = reproducer_dir(suite);
    fs::create_directories(keep, ec);
    const std::string kept = keep + "/" + file_label(variant.label) + fs::path(file_name).extension().string();
    write_bytes(kept, variant.bytes);
    failures += suite + ", " + variant.label + " (" + kept + "): " + fault + "\n";
  };

  // Several variants share a child (forks are dear under the sanitizers); when one ends the
  // child, the rest of its batch runs in the next.
  std::size_t next = 0;
  while (next < cases.size()) {
    const std::size_t end = std::min(cases.size(), next + kBatchSize);
    std::vector<std::unique_ptr<testing_support::TempDir>> dirs;
    std::vector<std::function<std::string()>> bodies;
    for (std::size_t i = next; i < end; ++i) {
      dirs.push_back(std::make_unique<testing_support::TempDir>());
      const std::string path = dirs.back()->file(file_name);
      write_bytes(path, cases[i].bytes);
      // The path is copied because it is local to this turn of the loop, while `body` outlives the
      // batch and is held by reference.
      bodies.push_back([&body, path, is_fixture = i == 0] { return body(path, is_fixture); });
    }
    const testing_support::TempDir log;
    const std::vector<std::optional<std::string>> results = run_batch_in_child(bodies, limits, log.file("child.log"));
    std::size_t ran = 0;
    // Stops at the first body without a result. If the fifth of 16 ends the child, five results
    // are handled and the next batch starts at the sixth.
    for (std::size_t k = 0; k < results.size() && results[k]; ++k, ++ran)
      if (!results[k]->empty()) report(cases[next + k], *results[k]);
    // Moves on by at least one case, so the loop ends even if a batch gives no result.
    next += std::max<std::size_t>(ran, 1);
  }
  if (failed > 8) failures += std::to_string(failed) + " of " + std::to_string(cases.size()) + " variants failed\n";
  return failures;
}

std::string convert_and_check(const ConverterJob& job, const std::string& input_path, bool is_fixture) {
  const std::string dir = fs::path(input_path).parent_path().string();
  const std::string stem = fs::path(input_path).stem().string();
  // A companion already there is left alone: a suite that varies a side file has written its
  // changed copy before this call.
  for (const auto& [name, bytes] : job.companions)
    if (!fs::exists(dir + "/" + name)) write_bytes(dir + "/" + name, bytes);
  if (job.prepare) job.prepare();
  ConversionCall call;
  call.converter = job.converter;
  call.kind = job.kind;
  call.dir = dir;
  call.input_path = input_path;
  // An upgrade names the input as its output; other kinds write beside it under the input's stem.
  call.output_path = job.kind == OutputKind::upgrade ? input_path : dir + "/" + stem + job.output_extension;
  call.flags = job.flags;
  call.settings = job.settings;
  call.check_output = job.check_output;
  shell::Status status = 0;
  call.status = &status;
  // Read after the companions and prepare(), so their memory is not charged to the conversion.
  // Growth counts from the highest peak this child has reached so far.
  const long rss_before = peak_rss_kib();
  std::string fault = call_and_check(call);
  const long grown = peak_rss_kib() - rss_before;
  if (grown > MAX_RSS_GROWTH_KIB)
    fault += "the conversion took " + std::to_string(grown / 1024) + " MiB of memory; ";
  // A damaged variant may be refused with an error status; the undamaged fixture may not.
  if (is_fixture && status != shell::ERR_NONE)
    fault += "the fixture itself does not convert (status " + std::to_string(status) + ")";
  return fault;
}

std::string run_converter_variants(const ConverterJob& job, const Bytes& fixture, const VariantPlan& plan,
                                   const Limits& limits) {
  // Holding `job` by reference works because the bodies have finished when run_file_variants
  // returns.
  return run_file_variants(job.name, job.input_name, fixture, [&](const std::string& path, bool is_fixture) {
    return convert_and_check(job, path, is_fixture);
  }, plan, limits);
}

}  // namespace hostile
