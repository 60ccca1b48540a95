/*
 * Keeps the program's facts in one function-local static and hands them out read-only.
 */
#include "runtime/App.h"

#include <utility>

namespace rt {

namespace {

AppFacts& Facts() {
  static AppFacts facts;
  return facts;
}

}  // namespace

void SetApp(AppFacts facts) { Facts() = std::move(facts); }

const AppFacts& App() { return Facts(); }

}  // namespace rt
