// TOrderNumerator: what loads and saves one order numerator with its reserved numbers.
#pragma once

namespace orders {

class TOrderNumerator {
 public:
  virtual ~TOrderNumerator() = default;
  virtual void Load() = 0;
  // True when saved.
  virtual bool Save() = 0;
};

} // namespace orders
