# Shortcuts for the project's scripts; the scripts do the work.
.PHONY: test test-asan test-tsan demo package

test:
	bash scripts/test.sh

test-asan:
	bash scripts/test.sh --asan

test-tsan:
	bash scripts/test.sh --tsan

demo:
	bash scripts/demo.sh

# The Debian packages (build/packages/) and the Windows zip (build-win32/packages/).
package:
	bash scripts/package.sh
	bash scripts/package.sh --windows
