#pragma once

// Gives a setting another value until the end of the scope.
template <typename Setting>
class Override {
 public:
  template <typename Value>
  Override(Setting& setting, const Value& value) : setting_(setting), saved_(setting) {
    setting = value;
  }
  ~Override() { setting_ = saved_; }

  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;

 private:
  Setting& setting_;
  Setting saved_;
};
