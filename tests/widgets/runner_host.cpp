// Stands in for morvex in the runner's tests: runs the command line given as its one
// argument through ProcessRunner and passes every delivered text on to its own standard
// output, a line each, so that a test can learn the converter's pid and then kill us.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "runner/process_runner.h"

using namespace morvex;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  ProcessRunner runner(CodePage::Utf8(), nullptr);
  QObject::connect(&runner, &ProcessRunner::Read, [](const OutputDelivery& delivery) {
    std::printf("%s\n", std::string(delivery.text).c_str());
    std::fflush(stdout);
  });
  QObject::connect(&runner, &ProcessRunner::ready, &app,
                   [&runner] { QCoreApplication::exit(runner.LastSucceeded() ? 0 : 1); });
  runner.SetCommandLine(argv[1]);
  try {
    runner.Run();
  } catch (const ProcessRunnerError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return QCoreApplication::exec();
}
