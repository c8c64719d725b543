// Downloads from a local server (fcc_test_server.py): whole, resumed after
// the server breaks off or from an earlier .part, restarted when the server
// ignores the range or the file changed, conditional requests, the failures
// (404, 403, a redirect to a web page, no server, a stall, a full disk) and
// cancelling. After every failure the .part holds at most a prefix of the file.
#include "fetch/http_download.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

#include "fetch/output_file.h"
#include "tests/fetch/fetch_test_support.h"

namespace tovalin::fetch {
namespace {

using namespace testing_support;

// Each test gets fresh served and client folders and a new server from SetUp. The .part sits in
// the client folder, so the server's files and the download's output never share a folder.
struct DownloadFixture : testing::Test {
  TempFolder served;
  TempFolder client;
  // Members are initialised in declaration order, so client exists before this initialiser runs;
  // moving part above client would build it from an unconstructed folder.
  fs::path part = client / "l_amat.zip.part";
  // Filled in SetUp from the served zip's bytes, so every check on the .part compares against
  // exactly what the server offers.
  std::string file;  // the zip the server offers
  // Started last in SetUp, after the zip is written and its time set, so the first response
  // already carries the final validators.
  std::unique_ptr<TestServer> server;

  void SetUp() override {
    // A stored member of varied bytes: about 600 kB on the wire.
    std::string noise(600000, '\0');
    // Fixed seed: the bytes are the same on each run, so the ETag and the break-off offsets the
    // tests compute stay stable.
    uint32_t x = 12345;
    for (char& c : noise) {
      x = x * 1103515245u + 12345u;
      // Only the high byte of each multiply-and-add step is kept; the low bits of such a sequence
      // repeat after short periods.
      c = static_cast<char>(x >> 24);
    }
    MakeZip(served / "l_amat.zip", {{"EN.dat", noise, true}});
    // WholeFileWithValidatorsAndProgress expects both the Last-Modified text and
    // last_modified_time to come from this mtime.
    SetTime(served / "l_amat.zip", 1788350410);
    file = ReadFile(served / "l_amat.zip");
    server = std::make_unique<TestServer>(served.path());
  }

  // Short limits keep failure and retry cases fast: 5 s to connect, a 1 s stall cut-off and 20 ms
  // between retries. Tests change url or limits on the returned copy when they need something
  // else.
  DownloadRequest Request(const std::string& path) const {
    DownloadRequest r;
    r.url = server->Url(path);
    r.part_file = part;
    r.limits.connect_timeout = std::chrono::seconds(5);
    r.limits.stall_timeout = std::chrono::seconds(1);
    r.limits.retry_delay = std::chrono::milliseconds(20);
    return r;
  }
  // The validators the server sends for its file, from a first download.
  HttpValidators ServedValidators() {
    // Downloads into a separate temporary folder so the fixture's .part stays untouched. The
    // validators come from a real response, not built by the test, and the copy is deleted when
    // other goes out of scope.
    TempFolder other;
    DownloadRequest r = Request("files/l_amat.zip");
    r.part_file = other / "x.part";
    return DownloadToPart(r).validators;
  }
  // The .part is a prefix of the file (what a later call can resume).
  void ExpectPrefixPart() const {
    std::string text = ReadFile(part);
    // Strictly shorter, so a completed file fails this check; a failure or cancel must not leave
    // the whole file as if done.
    EXPECT_LT(text.size(), file.size());
    // Equality with the file's own start proves no foreign bytes were written into the kept part.
    EXPECT_EQ(text, file.substr(0, text.size()));
  }
};

TEST_F(DownloadFixture, WholeFileWithValidatorsAndProgress) {
  DownloadRequest r = Request("files/l_amat.zip");
  std::vector<TransferProgress> reports;
  r.on_progress = [&](const TransferProgress& p) { reports.push_back(p); };
  HttpValidators started;
  // Captures what the callback reports when the body starts, so it can be compared with the
  // outcome's final validators.
  r.on_part_started = [&](const HttpValidators& v) { started = v; };
  DownloadOutcome out = DownloadToPart(r);
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_EQ(ReadFile(part), file);
  EXPECT_EQ(out.bytes_received, file.size());
  EXPECT_EQ(out.file_size, file.size());
  // The plain files route needs exactly one attempt; any retry here would mean a spurious failure.
  EXPECT_EQ(out.attempts, 1);
  EXPECT_FALSE(out.resumed);
  EXPECT_FALSE(out.validators.etag.empty());
  EXPECT_EQ(out.validators.last_modified, "Wed, 02 Sep 2026 12:00:10 GMT");
  EXPECT_EQ(started, out.validators);
  ASSERT_TRUE(out.last_modified_time.has_value());
  EXPECT_EQ(*out.last_modified_time, 1788350410);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().bytes, file.size());
  EXPECT_EQ(reports.back().total, std::optional<uint64_t>(file.size()));
  // Progress byte counts must never go backwards from one report to the next.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].bytes, reports[i - 1].bytes);
  // The browser-like client and the encodings it takes.
  EXPECT_NE(server->Requests().at(0).find("GET /files/l_amat.zip range= "), std::string::npos);
}

TEST_F(DownloadFixture, BreakOffsAreResumedWithRangeRequests) {
  // The drop/2 route breaks off twice, so three attempts are needed and the second and third must
  // resume.
  DownloadOutcome out = DownloadToPart(Request("drop/2/l_amat.zip"));
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_EQ(ReadFile(part), file);
  EXPECT_EQ(out.attempts, 3);
  EXPECT_TRUE(out.resumed);
  EXPECT_EQ(out.bytes_received, file.size());
  std::vector<std::string> log = server->Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("range= "), std::string::npos) << log[0];
  // Half of the file, then half of the rest.
  const size_t first = file.size() / 2, second = first + (file.size() - first) / 2;
  // The resumed request carries a Range from the bytes already held and an If-Range with a quoted
  // validator, so a changed file would be sent whole instead of spliced.
  EXPECT_NE(log[1].find("range=bytes=" + std::to_string(first) + "- if-range=\""),
            std::string::npos)
      << log[1];
  EXPECT_NE(log[2].find("range=bytes=" + std::to_string(second) + "-"), std::string::npos)
      << log[2];
}

TEST_F(DownloadFixture, PartOfAnEarlierRunIsResumedOrRestarted) {
  const HttpValidators served_validators = ServedValidators();
  struct Case {
    const char* name;
    std::string path;
    HttpValidators part_validators;
    bool expect_resumed;
  };
  // Matching validators and unknown ones both resume. A different ETag, or a server that ignores
  // Range, restarts from zero.
  const Case cases[] = {
      {"same file", "files/l_amat.zip", served_validators, true},
      {"unknown version", "files/l_amat.zip", {}, true},
      {"file changed since", "files/l_amat.zip", {"\"other\"", ""}, false},
      {"no ranges", "norange/l_amat.zip", served_validators, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reseeded each case with a 1000-byte prefix, because the previous case left the whole file in
    // the .part.
    WriteFile(part, file.substr(0, 1000));
    DownloadRequest r = Request(c.path);
    r.part_validators = c.part_validators;
    DownloadOutcome out = DownloadToPart(r);
    ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
    EXPECT_EQ(ReadFile(part), file);
    EXPECT_EQ(out.resumed, c.expect_resumed);
    // A resumed case receives only the rest, file.size() - 1000; a restart receives the whole
    // file.
    EXPECT_EQ(out.bytes_received, c.expect_resumed ? file.size() - 1000 : file.size());
  }
  // A .part that holds the whole file already: the server's 416 says so.
  DownloadOutcome out = DownloadToPart(Request("files/l_amat.zip"));
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_EQ(out.bytes_received, 0u);
  EXPECT_EQ(ReadFile(part), file);
  // A .part that is no zip's beginning is not resumed.
  WriteFile(part, "<html>");
  out = DownloadToPart(Request("files/l_amat.zip"));
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_EQ(ReadFile(part), file);
}

TEST_F(DownloadFixture, ConditionalRequestSaysNotModified) {
  const HttpValidators v = ServedValidators();
  // Both a full validator pair and Last-Modified alone must get kNotModified without creating a
  // .part.
  for (const HttpValidators& have : {v, HttpValidators{"", v.last_modified}}) {
    DownloadRequest r = Request("files/l_amat.zip");
    r.have = have;
    DownloadOutcome out = DownloadToPart(r);
    EXPECT_EQ(out.status, DownloadStatus::kNotModified) << out.failure.message;
    EXPECT_EQ(out.bytes_received, 0u);
    EXPECT_FALSE(fs::exists(part));
  }
  // Another version on the server: the whole file comes.
  DownloadRequest r = Request("files/l_amat.zip");
  // An ETag the server does not have, with no date, makes the conditional request miss, and the
  // whole body comes.
  r.have = {"\"older\"", ""};
  EXPECT_EQ(DownloadToPart(r).status, DownloadStatus::kDone);
  EXPECT_EQ(ReadFile(part), file);
}

TEST_F(DownloadFixture, FailuresHaveTheirKindAndKeepThePart) {
  // A closed port: bind one, note it, and close it again.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // Value-initialisation leaves sin_port 0, so bind lets the kernel pick a free loopback port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  // After close, nothing listens on that port, so connecting there yields the no-network failure.
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/l_amat.zip";

  struct Case {
    std::string url;
    FetchError kind;
    const char* message;
  };
  // 404 and a missing file are both kNotFound with different messages. 403 is kRefused, any other
  // status is kHttp, an HTML redirect is kNotZip, the closed port is kNoNetwork, and a non-HTTP
  // scheme is kBadAddress.
  const Case cases[] = {
      {server->Url("status/404/l_amat.zip"), FetchError::kNotFound, "HTTP 404"},
      {server->Url("files/l_amat.zipx"), FetchError::kNotFound, "No file at this address"},
      {server->Url("status/403/l_amat.zip"), FetchError::kRefused, "refused"},
      {server->Url("status/418/l_amat.zip"), FetchError::kHttp, "HTTP 418"},
      {server->Url("redirect-html/l_amat.zip"), FetchError::kNotZip,
       "did not send a zip file but a web page"},
      {closed, FetchError::kNoNetwork, "Cannot connect to 127.0.0.1"},
      {"ftp://127.0.0.1/l_amat.zip", FetchError::kBadAddress, "Cannot download from"},
  };
  const std::string earlier = file.substr(0, 777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WriteFile(part, earlier);
    // Called only for its limits; the url is replaced right after.
    DownloadRequest r = Request("");
    r.url = c.url;
    r.part_validators = {"\"other\"", ""};  // makes the server send the whole file
    DownloadOutcome out = DownloadToPart(r);
    EXPECT_EQ(out.status, DownloadStatus::kFailed);
    EXPECT_EQ(out.failure.kind, c.kind) << out.failure.message;
    EXPECT_NE(out.failure.message.find(c.message), std::string::npos) << out.failure.message;
    // Although a restart was asked for, the failed response must not truncate or overwrite the
    // earlier prefix.
    EXPECT_EQ(ReadFile(part), earlier);
  }
}

TEST_F(DownloadFixture, StallEndsTheTransferAndTheNextCallResumes) {
  const auto start = std::chrono::steady_clock::now();
  // The stall route sends half the file and then stops sending; the 1 s stall_timeout from Request
  // ends the transfer.
  DownloadOutcome out = DownloadToPart(Request("stall/l_amat.zip"));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(out.status, DownloadStatus::kFailed);
  EXPECT_EQ(out.failure.kind, FetchError::kStalled) << out.failure.message;
  EXPECT_NE(out.failure.message.find("stalled"), std::string::npos);
  EXPECT_GE(seconds, 1.0);  // the stall time, then at most a look later
  // The upper bound shows the stall cut-off fired, rather than the connect timeout or an endless
  // wait.
  EXPECT_LT(seconds, 10.0);
  // Everything that arrived before the stall is kept, exactly the first half.
  EXPECT_EQ(ReadFile(part), file.substr(0, file.size() / 2));

  // A route that does not stall resumes from that half.
  out = DownloadToPart(Request("files/l_amat.zip"));
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_TRUE(out.resumed);
  EXPECT_EQ(ReadFile(part), file);
}

TEST_F(DownloadFixture, RetriesAreBounded) {
  DownloadRequest r = Request("drop/1000/l_amat.zip");
  // One first attempt plus three reconnects gives the four attempts checked below, after which the
  // failure is kConnectionLost.
  r.limits.max_reconnects = 3;
  DownloadOutcome out = DownloadToPart(r);
  EXPECT_EQ(out.status, DownloadStatus::kFailed);
  EXPECT_EQ(out.failure.kind, FetchError::kConnectionLost) << out.failure.message;
  EXPECT_EQ(out.attempts, 4);
  ExpectPrefixPart();

  // An answer of 503 each time brings nothing: it counts toward max_retries.
  fs::remove(part);
  r = Request("status/503/l_amat.zip");
  r.limits.max_retries = 2;
  out = DownloadToPart(r);
  EXPECT_EQ(out.failure.kind, FetchError::kConnectionLost) << out.failure.message;
  // max_retries of 2 gives one attempt plus two retries, three in all.
  EXPECT_EQ(out.attempts, 3);
  EXPECT_FALSE(fs::exists(part));
}

TEST_F(DownloadFixture, CancelStopsAndKeepsWhatArrived) {
  std::atomic<bool> cancel{false};
  DownloadRequest r = Request("slow/l_amat.zip");
  // Passed as a pointer, so the transfer sees the flag change that the progress callback makes.
  r.cancel = &cancel;
  r.on_progress = [&](const TransferProgress& p) {
    if (p.bytes > 0) cancel = true;  // told at once when the body begins
  };
  DownloadOutcome out = DownloadToPart(r);
  EXPECT_EQ(out.status, DownloadStatus::kCancelled);
  EXPECT_EQ(out.failure.kind, FetchError::kCancelled);
  ExpectPrefixPart();
  EXPECT_GT(ReadFile(part).size(), 0u);

  // The same atomic is still referenced by r; it is cleared and on_progress is dropped so the
  // second run is not cancelled again.
  cancel = false;
  r.on_progress = nullptr;
  out = DownloadToPart(r);
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_TRUE(out.resumed);
  EXPECT_EQ(ReadFile(part), file);
}

TEST_F(DownloadFixture, FullDiskKeepsAPrefixToResume) {
  // Makes OutputFile writes fail after 250000 bytes. The setting outlives this call, so it is
  // reset at once, before any assertion could return early and leak it into later tests.
  OutputFile::FailWritesAfter(250000);
  DownloadOutcome out = DownloadToPart(Request("files/l_amat.zip"));
  OutputFile::FailWritesAfter(std::nullopt);
  EXPECT_EQ(out.status, DownloadStatus::kFailed);
  EXPECT_EQ(out.failure.kind, FetchError::kDiskFull);
  EXPECT_NE(out.failure.message.find("The disk is full: cannot write " + part.string()),
            std::string::npos)
      << out.failure.message;
  // Exactly the bytes that fit are kept, so the next call can resume from them.
  EXPECT_EQ(ReadFile(part), file.substr(0, 250000));

  out = DownloadToPart(Request("files/l_amat.zip"));
  ASSERT_EQ(out.status, DownloadStatus::kDone) << out.failure.message;
  EXPECT_EQ(ReadFile(part), file);
}

}  // namespace
}  // namespace tovalin::fetch
