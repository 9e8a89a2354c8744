# Convenience front door; CMake does the work. Each target first checks the Debian packages
# it needs (tools/packages.txt), then builds in a tree of its own, so that switching
# between them rebuilds nothing.
JOBS ?= $(shell nproc)
SAMPLE ?= samples/SUNSET.GIF
PREFIX ?= /usr/local
DESTDIR ?=

BUILD := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench

# $(call packages,GROUP...): stop unless the packages of these groups are installed.
packages = @tools/ensure-packages.sh $(1)
# $(call configure,DIR,OPTIONS): (re)configure a build tree with its options, which costs
# a tenth of a second when nothing changed and mends a tree configured otherwise.
configure = @cmake -S . -B $(1) $(2) >/dev/null
MAKEFLAGS += --no-print-directory

.PHONY: all velmo run test bench fuzz web web-run install uninstall deb clean

all: velmo

# The program, optimised, without the test suite.
velmo:
	$(call packages,build run)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DVELMO_SANITIZE=OFF -DVELMO_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target velmo

# Show a picture: its directory is drive C:, the display is the best one available.
run: velmo
	$(BUILD)/velmo --mount=C:$(abspath $(dir $(SAMPLE))) $(notdir $(SAMPLE))

# Build everything with AddressSanitizer and UndefinedBehaviorSanitizer and run every
# test, in random order.
test:
	$(call packages,build run test deb)
	$(call configure,$(TEST_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=ON -DVELMO_TESTS=ON -DVELMO_CHECK_WRITE_PATH=ON)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	@$(MAKE) $(browser_driver)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --schedule-random --timeout 600
	@if fuzz/run.sh --check; then FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) fuzz/run.sh; \
	else echo "fuzz smoke run skipped: clang cannot build libFuzzer programs here"; fi

# The browser tests' driver, puppeteer-core as tests/web/package-lock.json pins it, installed
# again whenever the lock file changes; a node that came without npm gets Debian's. Where it
# cannot be installed (no network) the browser tests say they are skipped, or fail in CI.
browser_driver := tests/web/node_modules/.package-lock.json
$(browser_driver): tests/web/package-lock.json
	@command -v npm >/dev/null || tools/ensure-packages.sh npm || true
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error \
	  || echo "The browser tests' driver could not be installed (npm ci in tests/web failed)."

# Every fuzz target at once for FUZZ_SECONDS, FUZZ_WORKERS processes each (fuzz/run.sh).
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 20
fuzz:
	$(call packages,build run test)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

bench:
	$(call packages,build bench)
	$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DVELMO_SANITIZE=OFF -DVELMO_BENCH=ON -DVELMO_TESTS=OFF)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/*_bench; do $$b; done

# The web page: the program and the emulated PC compiled to WebAssembly by Debian's
# Emscripten in build-web/, the page's files alone in build-web-page/. Its em++ runs node,
# which finds Debian's JavaScript modules only through NODE_PATH; emcmake is left out
# because it hands CMake a node option that current node refuses.
WEB_BUILD := build-web
WEB_PAGE := build-web-page
WEB_PORT ?= 8000
web_env := NODE_PATH=/usr/share/nodejs

web:
	$(call packages,web)
	@$(web_env) cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMO_TESTS=OFF -DVELMO_PAGE_DIR=$(abspath $(WEB_PAGE)) \
	  -DCMAKE_TOOLCHAIN_FILE=$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake >/dev/null
	$(web_env) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page's files, and nothing else, on this machine only.
web-run: web
	@echo "Velmo's page: http://localhost:$(WEB_PORT)/  (Ctrl-C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_PAGE)

# What install puts under $(DESTDIR)$(PREFIX) and uninstall takes away again: the program,
# the displays module it loads from ../lib/velmo, the manual page (its paths made
# PREFIX's), the samples as the documentation's examples, and what a desktop needs to offer
# Velmo: desktop/ holds the desktop entry, the icons of the hicolor theme (the PNGs rendered
# from the SVG by rsvg-convert -w N -h N), the AppStream metadata and the bash completion,
# each at its place under share/. The Debian package installs with this rule too.
bindir := $(DESTDIR)$(PREFIX)/bin
moduledir := $(DESTDIR)$(PREFIX)/lib/velmo
datadir := $(DESTDIR)$(PREFIX)/share
man1dir := $(datadir)/man/man1
docdir := $(datadir)/doc/velmo
sampledir := $(docdir)/examples
samples := $(notdir $(wildcard samples/*.GIF))
desktop_files := $(patsubst desktop/%,%,$(wildcard desktop/applications/* desktop/icons/hicolor/*/apps/* \
  desktop/metainfo/* desktop/bash-completion/completions/*))

install: velmo
	install -D -m 755 $(BUILD)/velmo $(bindir)/velmo
	install -D -m 644 $(BUILD)/velmo-displays.so $(moduledir)/velmo-displays.so
	install -d $(man1dir)
	sed 's|/usr/local/|$(PREFIX)/|g' doc/velmo.1 >$(man1dir)/velmo.1
	install -D -m 644 -t $(sampledir) $(addprefix samples/,$(samples))
	$(foreach file,$(desktop_files),install -D -m 644 desktop/$(file) $(datadir)/$(file) &&) true

uninstall:
	rm -f $(bindir)/velmo $(moduledir)/velmo-displays.so $(man1dir)/velmo.1 $(addprefix $(sampledir)/,$(samples)) \
	  $(addprefix $(datadir)/,$(desktop_files))
	rmdir --ignore-fail-on-non-empty $(moduledir) $(sampledir) $(docdir)

# The Debian package, built in build-deb/ from a copy of the files git tracks (as they stand
# in the tree; what a run left in the tree, such as an example's output, stays out), so
# that the tree itself stays clean: the source
# package, velmo_VERSION_ARCH.deb and its debug symbols, build.log and lintian.log.
DEB_BUILD := build-deb
deb_version := $(shell sed -n '1s/^velmo (\(.*\)).*/\1/p' debian/changelog)
deb_upstream := $(firstword $(subst -, ,$(deb_version)))
deb_source := $(DEB_BUILD)/velmo-$(deb_upstream)
deb:
	$(call packages,build deb)
	@git rev-parse --is-inside-work-tree >/dev/null 2>&1 || \
	  { echo "make deb packs the files git lists, and this tree is not a git checkout"; exit 1; }
	rm -rf $(DEB_BUILD) && mkdir -p $(deb_source)
	git ls-files -z --cached | \
	  tar --null -T - --ignore-failed-read -cf - | tar -xf - -C $(deb_source)
	tar -C $(DEB_BUILD) --exclude=velmo-$(deb_upstream)/debian -cJf $(DEB_BUILD)/velmo_$(deb_upstream).orig.tar.xz \
	  velmo-$(deb_upstream)
	cd $(deb_source) && dpkg-buildpackage -us -uc -j$(JOBS) >../build.log 2>&1 || \
	  { tail -n 40 ../build.log; echo "make deb: the package build failed; $(DEB_BUILD)/build.log has it all"; exit 1; }
	rm -rf $(deb_source)
	lintian --display-info --pedantic --fail-on error,warning $(DEB_BUILD)/velmo_$(deb_version)_*.changes >$(DEB_BUILD)/lintian.log; \
	  status=$$?; cat $(DEB_BUILD)/lintian.log; exit $$status
	@ls $(DEB_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(WEB_BUILD) $(WEB_PAGE) $(DEB_BUILD) build-fuzz
