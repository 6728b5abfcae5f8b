#include "tests/e2e/Loja.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/Completa.h"
#include "app/Criptografia.h"
#include "platform/rtl/Text.h"

namespace e2e {

using rtl::Utf16ToUtf8;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& argv,
            const std::vector<std::string>& environment, StandardStreams streams) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int targets[] = {streams.in, streams.out, streams.err};
  for (int fd = 0; fd < 3; ++fd) {
    if (targets[fd] == StandardStreams::kClosed)
      posix_spawn_file_actions_addclose(&actions, fd);
    else if (targets[fd] == StandardStreams::kNullDevice)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    else
      posix_spawn_file_actions_adddup2(&actions, targets[fd], fd);
  }
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // The child starts with SIGPIPE at its default, as a caller would leave it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

Running::~Running() {
  if (!Ended()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (errPipe_ >= 0) close(errPipe_);
}

bool Running::Ended() {
  if (status_ || pid_ <= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = status;
  return true;
}

Outcome Running::Wait() {
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; errPipe_ >= 0 && (n = read(errPipe_, buffer, sizeof buffer)) > 0;)
    outcome.standardError.append(buffer, n);
  int status = 0;
  if (!status_ && pid_ > 0 && waitpid(pid_, &status, 0) == pid_) status_ = status;
  if (status_ && WIFEXITED(*status_)) outcome.exitCode = WEXITSTATUS(*status_);
  return outcome;
}

Loja::Loja(const std::string& folderName) {
  std::string pattern = (fs::temp_directory_path() / "cz-loja-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  folder_ = folderName.empty() ? root_ : root_ / folderName;
  fs::create_directories(folder_);
  fs::copy_file(CZ_PROGRAM, Program());
  const fs::path module = CZ_WINDOW_MODULE;
  if (fs::exists(module)) fs::copy_file(module, folder_ / module.filename());
}

Loja::~Loja() { fs::remove_all(root_); }

std::vector<std::string> Loja::Environment(const std::vector<std::string>& extra) {
  // Sanitizer builds of the program leave the libraries' own leaks unreported.
  std::vector<std::string> env = {
      "PATH=/usr/bin:/bin", "LANG=C.UTF-8",
      "LSAN_OPTIONS=print_suppressions=0:suppressions=" CZ_LSAN_SUPPRESSIONS};
  for (const std::string& entry : extra) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(entry);
  }
  return env;
}

void Loja::WriteIni(const std::string& content) const {
  std::ofstream(folder_ / "sistema_vorn.ini", std::ios::binary) << content;
}

Outcome Loja::Run(const std::vector<std::string>& arguments, const std::string& locale,
                  const std::vector<std::string>& environment) const {
  std::vector<std::string> entries = {"LANG=" + locale};
  entries.insert(entries.end(), environment.begin(), environment.end());
  return Start(arguments, entries)->Wait();
}

std::unique_ptr<Running> Loja::Start(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::make_unique<Running>(-1, -1);
  std::vector<std::string> argv = {Program().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv[0], argv, Environment(environment), {.err = pipeFds[1]});
  close(pipeFds[1]);
  return std::make_unique<Running>(pid, pipeFds[0]);
}

std::vector<fs::path> Loja::StrayFiles() const {
  std::vector<fs::path> stray;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const fs::path& path = entry.path();
    if (path != Program() && path != Produto() && path.filename() != "sistema_vorn.ini" &&
        path.filename() != fs::path(CZ_WINDOW_MODULE).filename())
      stray.push_back(path);
  }
  return stray;
}

std::optional<std::string> Loja::Record() const {
  if (!fs::exists(Produto())) return std::nullopt;
  return ReadFile(Produto());
}

std::string Ini(int port, const std::u16string& database, const std::u16string& password,
                const std::string& branch) {
  return "[ip]\r\nlocal=127.0.0.1:" + std::to_string(port) + "\r\ndatabase=" +
         Utf16ToUtf8(database) + "\r\nsenha=" + Utf16ToUtf8(Embaralhar(password, u"KWZ", 0x5A)) +
         "\r\n[FilialMatriz]\r\nCodFisica=" + branch + "\r\n";
}

std::u16string Barcode(int id) {
  return u"7890000000" + CompletaEsquerda(rtl::IntToStr(id), u"0", 3);
}

const std::string kLookupPrefix =
    "Aten\xc3\xa7\xc3\xa3o: Ocorreram problemas durante a execu\xc3\xa7\xc3\xa3o do "
    "Cota\xc3\xa7\xc3\xa3o Zelmora.\n\nMensagem: ";

const std::string kConnectionFailure =
    "Aten\xc3\xa7\xc3\xa3o: N\xc3\xa3o foi poss\xc3\xadvel conectar ao servidor de banco de "
    "dados.\n\nO arquivo sistema_vorn.ini que est\xc3\xa1 na pasta de instala\xc3\xa7\xc3\xa3o do "
    "Sistema QueltoVorn n\xc3\xa3o \xc3\xa9 o mesmo existente no diret\xc3\xb3rio de "
    "instala\xc3\xa7\xc3\xa3o do Zelmora.\n\nAbra um chamado com o nosso suporte t\xc3\xa9"
    "cnico e informe o conte\xc3\xba"
    "do desta mensagem.\n";

void ProgramTest::SetUp() {
  DatabaseTest::SetUp();
  if (IsSkipped()) return;
  Database().Exec(u"INSERT INTO grupo_preco_filial (filial_id, grupo_preco_id, apagado) "
                  u"VALUES (1, 10, 'N'), (2, 20, 'N'), (1, 11, 'S')");
  Database().Exec(u"INSERT INTO filial_venda (filial_id, tipo_preco_cotacao, apagado) "
                  u"VALUES (1, 0, 'N'), (2, 1, 'N'), (2, 0, 'S')");
}

std::string ProgramTest::IniFor(const std::string& branch) const {
  return Ini(ServerSettings().Port, Database().Name(), ServerSettings().Password, branch);
}

void ProgramTest::Product(int id, const std::u16string& barcode, const std::u16string& prices,
                          const std::u16string& descricao, const std::u16string& labora) {
  const std::u16string n = rtl::IntToStr(id);
  Database().Exec(u"INSERT INTO produto (produto_id, descricao, labora, barras) VALUES (" + n +
                  u", " + descricao + u", " + labora + u", '" + barcode + u"')");
  for (const char16_t* group : {u"10", u"20"})
    Database().Exec(u"INSERT INTO grupo_preco_produto (grupo_preco_id, produto_id, preco_vnd, "
                    u"desconto, preco_pro, valid_pro, dtiniciopromocao) VALUES (" +
                    std::u16string(group) + u", " + n + u", " + prices + u")");
}

}  // namespace e2e
