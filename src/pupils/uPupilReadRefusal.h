// The rights of the pupils' windows.
//  - Reads of minors' personal data: the server refuses such a read to a user without "Облік
//    учнів" (an insufficient privilege); the window then shows the pupil list's message once,
//    keeps its rows closed and goes on working.
//  - Changes of pupils' records: a wizard that moves or changes pupils asks first whether the
//    user may ("Редагування особових справ учнів" or the administration, as the server
//    decides), and refuses at once, naming the right, instead of after all its pages.
#pragma once

#include <exception>
#include <functional>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace pupils {

// Whether the connected user may change pupils' records; without, the refusal is shown (an
// error naming the right) and the answer is false.
bool CheckPupilEditRight();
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
