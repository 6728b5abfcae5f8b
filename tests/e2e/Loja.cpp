/*
 * Sets up a throwaway store folder for end-to-end runs of the built program and removes it
 * afterwards. The constructor makes a uniquely named temporary root and copies the program into
 * it, along with its companion module when that exists; the destructor deletes the whole root. A
 * test writes the ini with WriteIni, runs the program through Run, which calls Start with the
 * environment Environment builds, then inspects Record and StrayFiles. Ini and Barcode build the
 * inputs, and ProgramTest seeds the branch and price-group rows that Product then adds products
 * against.
 */
#include "tests/e2e/Loja.h"

#include <fstream>
#include <random>
#include <sstream>

#include "app/Completa.h"
#include "app/Criptografia.h"
#include "platform/rtl/Text.h"

namespace e2e {

using rtl::Utf16ToUtf8;

// Binary mode keeps the file's bytes unchanged, line endings included.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

Loja::Loja(const std::string& folderName) {
  std::random_device random;
  // create_directory returns false when the name already exists, so the loop retries until it owns
  // a fresh root.
  do root_ = fs::temp_directory_path() / ("cz-loja-" + std::to_string(random()));
  while (!fs::create_directory(root_));
  // With a name, the program lives in a subfolder built by FolderName, so the path can carry that
  // name's bytes.
  folder_ = folderName.empty() ? root_ : root_ / FolderName(folderName);
  fs::create_directories(folder_);
  fs::copy_file(CZ_PROGRAM, Program());
  const fs::path companion = CZ_PROGRAM_COMPANION;
  // The companion module is copied only when the build produced it.
  if (fs::exists(companion)) fs::copy_file(companion, folder_ / companion.filename());
}

fs::path Loja::Program() const { return folder_ / fs::path(CZ_PROGRAM).filename(); }

// Removing the root also removes folder_ when it is a subfolder.
Loja::~Loja() { fs::remove_all(root_); }

std::vector<std::string> Loja::Environment(const std::vector<std::string>& extra) {
  // Sanitizer builds of the program leave the libraries' own leaks unreported.
  std::vector<std::string> env = {
      "PATH=/usr/bin:/bin", "LANG=C.UTF-8",
      "LSAN_OPTIONS=print_suppressions=0:suppressions=" CZ_LSAN_SUPPRESSIONS};
  for (const std::string& entry : extra) {
    // The name keeps its '=', so "PATH=" does not match "PATHEXT=...". An extra "LANG=x" removes
    // "LANG=C.UTF-8" and is added at the end.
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
  // LANG comes first, so a LANG in environment replaces the locale argument when Environment
  // processes the entries in order.
  std::vector<std::string> entries = {"LANG=" + locale};
  entries.insert(entries.end(), environment.begin(), environment.end());
  return Start(arguments, entries)->Wait();
}

// Lists only the folder's top level. The program and record are compared by full path, the ini and
// companion by file name.
std::vector<fs::path> Loja::StrayFiles() const {
  std::vector<fs::path> stray;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const fs::path& path = entry.path();
    if (path != Program() && path != Produto() && path.filename() != "sistema_vorn.ini" &&
        path.filename() != fs::path(CZ_PROGRAM_COMPANION).filename())
      stray.push_back(path);
  }
  return stray;
}

std::optional<std::string> Loja::Record() const {
  // nullopt tells "no record written" apart from an empty record.
  if (!fs::exists(Produto())) return std::nullopt;
  return ReadFile(Produto());
}

std::string Ini(int port, const std::u16string& database, const std::u16string& password,
                const std::string& branch) {
  // Lines end in CRLF, and the password is written only after Embaralhar has scrambled it.
  return "[ip]\r\nlocal=127.0.0.1:" + std::to_string(port) + "\r\ndatabase=" +
         Utf16ToUtf8(database) + "\r\nsenha=" + Utf16ToUtf8(Embaralhar(password, u"KWZ", 0x5A)) +
         "\r\n[FilialMatriz]\r\nCodFisica=" + branch + "\r\n";
}

std::u16string Barcode(int id) {
  // For example, id 7 gives the ten-digit prefix plus "007", thirteen digits in all.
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
  // A skipped test stops here, before any row is written.
  if (IsSkipped()) return;
  // Branch 1 has live group 10 and deleted group 11, and branch 2 has group 20. Branch 2 also has
  // a deleted sale row with a different type.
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
  // descricao and labora go into the SQL as given, so callers pass quoted literals. Only the
  // barcode is quoted here.
  Database().Exec(u"INSERT INTO produto (produto_id, descricao, labora, barras) VALUES (" + n +
                  u", " + descricao + u", " + labora + u", '" + barcode + u"')");
  // prices must supply, comma-separated SQL values, the five columns after produto_id, for both
  // groups.
  for (const char16_t* group : {u"10", u"20"})
    Database().Exec(u"INSERT INTO grupo_preco_produto (grupo_preco_id, produto_id, preco_vnd, "
                    u"desconto, preco_pro, valid_pro, dtiniciopromocao) VALUES (" +
                    std::u16string(group) + u", " + n + u", " + prices + u")");
}

}  // namespace e2e
