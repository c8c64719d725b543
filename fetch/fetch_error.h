#pragma once
// What went wrong while fetching or unpacking the FCC's weekly download. The
// kind lets a caller choose how to show it; the message says it to the user.

#include <string>

namespace tovalin::fetch {

enum class FetchError {
  kNone,
  kNoNetwork,       // the host cannot be resolved or connected to
  kRefused,         // HTTP 403: the server refuses this client
  kNotFound,        // HTTP 404 or 410: no file at this address
  kHttp,            // any other HTTP failure status
  kStalled,         // no data arrived for the stall time
  kConnectionLost,  // the connection kept closing half-way, more often than the retries allow
  kSecureChannel,   // the TLS handshake or the certificate check failed
  kBadAddress,      // the address cannot be used (malformed, unsupported scheme)
  kDiskFull,        // no space left while writing the .part or unpacking
  kFileError,       // any other failure to create, read, write, rename or remove a file
  kNotZip,          // what arrived (or lies on the disk) is not a zip archive
  kDamagedZip,      // a zip whose structure or data is damaged (CRC, inflate, sizes)
  kMissingMember,   // a zip without EN.dat, AM.dat or HD.dat
  kRefusedZip,      // a zip outside the shape of the FCC's (a zip bomb, too many members, a path)
  kCancelled,       // the caller asked to stop
};

struct FetchFailure {
  FetchError kind = FetchError::kNone;
  std::string message;

  bool failed() const { return kind != FetchError::kNone; }
};

}  // namespace tovalin::fetch
