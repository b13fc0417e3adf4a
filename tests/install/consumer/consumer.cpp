// A host program built against an installed Tessel only.
#include <tessel/data_value.h>
#include <tessel/tessel.h>

#include <cstdio>

int main() {
  tessel::DataValue query;
  query.member("Context").member("Type") = "Global.NimboBrowser";
  query.member("Context").member("Value").member("OpenUrl") = "https://example.org/";
  tessel::DataValue copy = query;
  copy.member("Context").member("Type") = "changed";
  bool ok = query.find("Context")->find("Type")->asString() == "Global.NimboBrowser" &&
            copy.keyCount() == 1 && !(copy == query);
  std::puts(ok ? "consumer: ok" : "consumer: FAILED");
  return ok ? 0 : 1;
}
