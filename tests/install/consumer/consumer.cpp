// A host program built against an installed Tessel only.
#include <tessel/data_value.h>
#include <tessel/tessel.h>
#include <tessel/version.h>

#include <cstdio>
#include <cstring>

// Checks that changing a copied DataValue leaves its source alone and that the installed header's
// version equals the package's, then reports both as one exit status.
int main() {
  tessel::DataValue query;
  query.member("Context").member("Type") = "Global.NimboBrowser";
  query.member("Context").member("Value").member("OpenUrl") = "https://example.org/";
  tessel::DataValue copy = query;
  // Context stays the copy's one top-level key, so only its nested Type differs from the query's.
  copy.member("Context").member("Type") = "changed";
  bool ok = query.find("Context")->find("Type")->asString() == "Global.NimboBrowser" &&
            copy.keyCount() == 1 && !(copy == query);
  if (std::strcmp(TESSEL_VERSION_STRING, TESSEL_PACKAGE_VERSION) != 0) {
    std::printf("consumer: header version %s, package version %s\n", TESSEL_VERSION_STRING,
                TESSEL_PACKAGE_VERSION);
    ok = false;
  }
  std::puts(ok ? "consumer: ok" : "consumer: FAILED");
  return ok ? 0 : 1;
}
