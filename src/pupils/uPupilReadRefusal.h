// Reads of minors' personal data in the pupils' windows. The server refuses such a read to a
// user without "Облік учнів" (an insufficient privilege); the window then shows the pupil
// list's message once, keeps its rows closed and goes on working.
#pragma once

#include <exception>
#include <functional>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace pupils {

// Whether e is the server's refusal of a read of minors' personal data (no "Облік учнів").
bool IsPupilReadRefusal(const std::exception& e);
// The pupil list's message for such a refusal.
void ShowPupilReadRefusal();

class TPupilReadRefusal {
 public:
  // Runs read, which opens dataSet. Refused: dataSet is closed, the message is shown the
  // first time this window is refused, and the answer is false. Any other error goes on.
  bool Read(ora::TOracleDataSet* dataSet, const std::function<void()>& read);
  // True when the server refused the last read.
  bool Refused() const { return refused_; }

 private:
  bool refused_ = false;
  bool shown_ = false;
};

} // namespace pupils
