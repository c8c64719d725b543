#pragma once
// Makes the licences of a synthetic FCC download in identifier order. The same
// options always give the same licences; --faults draws from a stream of its
// own, so a faulty set holds the same licences as the clean one apart from the
// faults put into some of them.

#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "tools/fccgen/call_sign.h"
#include "tools/fccgen/licence.h"
#include "tools/fccgen/random.h"

namespace tovalin::fccgen {

// The identifier space holds at most this many licences.
inline constexpr uint64_t kMaxLicences = 8'000'000;

struct GeneratorOptions {
  uint64_t licences = 2000;
  uint64_t seed = 1;
  bool faults = false;
};

class LicenceGenerator {
 public:
  explicit LicenceGenerator(const GeneratorOptions& options);

  // Fills *licence with the next licence; false when all have been made.
  bool Next(Licence* licence);

  // True when the program's build keeps this licence's call: active, with an
  // AM record, free of faults and not followed by a newer licence of the call.
  static bool BuildKeepsCall(const Licence& licence);

  // A call that no licence made so far holds (for licences made elsewhere,
  // such as the daily files' new ones); draws from `rng`, not from the
  // generator's own stream.
  void TakeNewCall(CallShape shape, char digit, Rng& rng, std::string* call) {
    pool_.TakeNew(shape, digit, rng, call);
  }

 private:
  struct Reissue {
    uint64_t target;  // index of the licence that takes the call again
    uint64_t order;
    std::string call;
    bool operator>(const Reissue& other) const {
      return target != other.target ? target > other.target : order > other.order;
    }
  };

  uint64_t NextId(uint64_t index);
  void ChooseCall(Licence* licence, bool* reissue);
  void ChooseStatusAndDates(Licence* licence, bool reissue);
  void ChooseName(Licence* licence);
  void ChooseAddress(Licence* licence, size_t town);
  void ChooseAmateurData(Licence* licence);
  void ChooseFault(Licence* licence);
  void ApplyFault(Fault fault, Licence* licence);

  GeneratorOptions options_;
  Rng rng_;
  Rng fault_rng_;
  CallPool pool_;
  uint64_t next_index_ = 0;
  uint64_t count6_ = 0;  // licences with 6-digit identifiers, first
  uint64_t count8_ = 0;  // licences with 8-digit identifiers, last
  std::priority_queue<Reissue, std::vector<Reissue>, std::greater<Reissue>> reissues_;
  uint64_t reissue_order_ = 0;
  std::vector<std::string> digit_first_calls_;
  std::string scratch_;
};

}  // namespace tovalin::fccgen
