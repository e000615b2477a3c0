#include "signs.h"

int CountSigns(std::string line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), IsSign));
}
