// The PHP inserter: language constructs and the common functions by area.
// Function names and signatures come from php-functions.json (PHP's own
// reflection); a function this PHP lacks or marks deprecated is left out.
import { ConfigWriter, KEEP_CASE } from './writer.mjs';

const constructs = [
  ['Tags', '<?php', '<?php\n|\n?>', 'PHP block'], ['Tags', '<?=', '<?= | ?>', 'Echo an expression'],
  ['Tags', 'declare strict_types', 'declare(strict_types=1);\n|', 'Strict scalar types for this file'],
  ['Control', 'if', 'if (|) {\n\t\n}', 'Conditional'], ['Control', 'if else', 'if (|) {\n\t\n} else {\n\t\n}', 'Conditional with an alternative'],
  ['Control', 'elseif', 'elseif (|) {\n\t\n}', 'Further condition'], ['Control', 'switch', 'switch (|) {\n\tcase :\n\t\tbreak;\n\tdefault:\n\t\tbreak;\n}', 'Multi-way branch'],
  ['Control', 'match', 'match (|) {\n\t => ,\n\tdefault => ,\n}', 'Match expression'],
  ['Control', 'foreach', 'foreach (| as $key => $value) {\n\t\n}', 'Loop over an array'],
  ['Control', 'for', 'for ($i = 0; $i < |; $i++) {\n\t\n}', 'Counting loop'], ['Control', 'while', 'while (|) {\n\t\n}', 'Loop while a condition holds'],
  ['Control', 'do while', 'do {\n\t|\n} while ();', 'Loop at least once'],
  ['Control', 'try catch', 'try {\n\t|\n} catch (Exception $e) {\n\t\n}', 'Handle exceptions'],
  ['Control', 'throw', 'throw new Exception(|);', 'Throw an exception'], ['Control', 'return', 'return |;', 'Return from a function'],
  ['Declarations', 'function', 'function |(): void\n{\n\t\n}', 'Function'], ['Declarations', 'fn', 'fn($x) => |', 'Arrow function'],
  ['Declarations', 'class', 'class |\n{\n\tpublic function __construct()\n\t{\n\t}\n}', 'Class'],
  ['Declarations', 'interface', 'interface |\n{\n}', 'Interface'], ['Declarations', 'trait', 'trait |\n{\n}', 'Trait'],
  ['Declarations', 'enum', 'enum |\n{\n\tcase ;\n}', 'Enumeration'], ['Declarations', 'namespace', 'namespace |;', 'Namespace of this file'],
  ['Declarations', 'use', 'use |;', 'Import a name'], ['Declarations', 'public function', 'public function |(): void\n{\n\t\n}', 'Method'],
  ['Output', 'echo', 'echo |;', 'Output'], ['Output', 'print', 'print |;', 'Output'],
  ['Output', 'heredoc', '<<<EOT\n|\nEOT;', 'Multi-line string'],
  ['Include', 'require_once', "require_once __DIR__ . '/|';", 'Include a file once, fail when missing'],
  ['Include', 'require', "require __DIR__ . '/|';", 'Include a file, fail when missing'],
  ['Include', 'include', "include __DIR__ . '/|';", 'Include a file'],
  ['Variables', 'isset', 'isset(|)', 'Whether a variable is set and not null'], ['Variables', 'empty', 'empty(|)', 'Whether a variable is empty'],
  ['Variables', 'unset', 'unset(|);', 'Destroy a variable'], ['Variables', 'list', '[$|, ] = ;', 'Assign array elements to variables'],
  ['Variables', '$_GET', "$_GET['|']", 'Query string value'], ['Variables', '$_POST', "$_POST['|']", 'Posted form value'],
  ['Variables', '$_SERVER', "$_SERVER['|']", 'Server and request value'], ['Variables', '$_SESSION', "$_SESSION['|']", 'Session value'],
  ['Variables', '$_COOKIE', "$_COOKIE['|']", 'Cookie value'], ['Variables', '$_FILES', "$_FILES['|']", 'Uploaded file'],
];

// Menu, then the common functions of that area (checked against the data).
const areas = [
  ['String', ['strlen', 'str_contains', 'str_starts_with', 'str_ends_with', 'strpos', 'stripos', 'strrpos', 'substr',
    'substr_count', 'str_replace', 'str_ireplace', 'str_pad', 'str_repeat', 'str_split', 'strtolower', 'strtoupper',
    'ucfirst', 'ucwords', 'lcfirst', 'trim', 'ltrim', 'rtrim', 'explode', 'implode', 'sprintf', 'printf', 'number_format',
    'nl2br', 'htmlspecialchars', 'html_entity_decode', 'strip_tags', 'addslashes', 'wordwrap', 'strcmp', 'strcasecmp',
    'strnatcmp', 'strrev', 'md5', 'sha1', 'uniqid', 'mb_strlen', 'mb_substr', 'mb_strtolower', 'mb_strtoupper', 'mb_str_pad']],
  ['Array', ['count', 'in_array', 'array_key_exists', 'array_keys', 'array_values', 'array_merge', 'array_combine',
    'array_map', 'array_filter', 'array_reduce', 'array_walk', 'array_search', 'array_slice', 'array_splice',
    'array_push', 'array_pop', 'array_shift', 'array_unshift', 'array_unique', 'array_reverse', 'array_flip',
    'array_column', 'array_fill', 'array_chunk', 'array_diff', 'array_intersect', 'array_sum', 'array_key_first',
    'array_key_last', 'array_is_list', 'range', 'compact', 'sort', 'rsort', 'usort', 'asort', 'arsort', 'ksort', 'krsort',
    'uasort', 'uksort', 'shuffle']],
  ['File', ['file_exists', 'is_file', 'is_dir', 'file_get_contents', 'file_put_contents', 'file', 'fopen', 'fclose',
    'fgets', 'fgetcsv', 'fputcsv', 'fread', 'fwrite', 'feof', 'unlink', 'rename', 'copy', 'mkdir', 'rmdir', 'scandir',
    'glob', 'basename', 'dirname', 'pathinfo', 'realpath', 'filesize', 'filemtime', 'is_readable', 'is_writable',
    'tempnam', 'sys_get_temp_dir', 'move_uploaded_file', 'is_uploaded_file']],
  ['Date', ['date', 'time', 'mktime', 'strtotime', 'checkdate', 'date_default_timezone_set', 'date_default_timezone_get',
    'date_create', 'date_diff', 'date_add', 'date_format', 'microtime', 'hrtime']],
  ['Math', ['abs', 'ceil', 'floor', 'round', 'max', 'min', 'intdiv', 'fmod', 'pow', 'sqrt', 'random_int', 'mt_rand',
    'number_format', 'is_numeric', 'intval', 'floatval', 'base_convert', 'pi']],
  ['JSON', ['json_encode', 'json_decode', 'json_last_error', 'json_last_error_msg', 'json_validate']],
  ['Web', ['header', 'http_response_code', 'setcookie', 'session_start', 'session_destroy', 'session_regenerate_id',
    'filter_input', 'filter_var', 'urlencode', 'rawurlencode', 'http_build_query', 'parse_url', 'parse_str', 'password_hash',
    'password_verify', 'random_bytes', 'bin2hex', 'base64_encode', 'base64_decode', 'mail']],
  ['Regex', ['preg_match', 'preg_match_all', 'preg_replace', 'preg_replace_callback', 'preg_split', 'preg_quote']],
  ['Types', ['gettype', 'get_debug_type', 'is_array', 'is_string', 'is_int', 'is_float', 'is_bool', 'is_null',
    'is_callable', 'is_object', 'var_dump', 'var_export', 'print_r', 'serialize', 'unserialize']],
];
const pdoSnippets = [
  ['new PDO', "$pdo = new PDO('mysql:host=localhost;dbname=|;charset=utf8mb4', $user, $password, [\n\tPDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,\n]);", 'Connect with PDO'],
  ['Prepared query', "$statement = $pdo->prepare('SELECT * FROM | WHERE id = ?');\n$statement->execute([$id]);\n$rows = $statement->fetchAll(PDO::FETCH_ASSOC);", 'Query with parameters'],
  ['Transaction', '$pdo->beginTransaction();\ntry {\n\t|\n\t$pdo->commit();\n} catch (Throwable $e) {\n\t$pdo->rollBack();\n\tthrow $e;\n}', 'Run statements in a transaction'],
];
const mysqliFunctions = ['mysqli_connect', 'mysqli_prepare', 'mysqli_stmt_bind_param', 'mysqli_stmt_execute',
  'mysqli_stmt_get_result', 'mysqli_fetch_assoc', 'mysqli_fetch_all', 'mysqli_query', 'mysqli_real_escape_string',
  'mysqli_insert_id', 'mysqli_affected_rows', 'mysqli_close'];

export function phpFile(php) {
  const writer = new ConfigWriter('PHP inserter');
  const known = new Map();
  for (const functions of Object.values(php.functions))
    for (const [name, info] of Object.entries(functions)) known.set(name, info);
  const functionEntry = (menu, path, name) => {
    const info = known.get(name);
    if (!info || info.deprecated) {
      console.warn(`PHP ${php.php} ${info ? 'deprecates' : 'lacks'} ${name}: left out`);
      return;
    }
    writer.entry({ menu, path, caption: name, text: `${name}(|)`, hint: `${name}(${info.parameters})`, flags: KEEP_CASE });
  };
  for (const [submenu, caption, text, hint] of constructs)
    writer.entry({ menu: 'Language', path: [submenu], caption, text, hint, flags: KEEP_CASE });
  for (const [menu, names] of areas)
    for (const name of names) functionEntry('Functions', [menu], name);
  for (const [caption, text, hint] of pdoSnippets)
    writer.entry({ menu: 'Database', caption, text, hint, flags: KEEP_CASE });
  writer.separator('Database');
  for (const method of php.methods.PDO.filter((m) => !m.startsWith('__')))
    writer.entry({ menu: 'Database', path: ['PDO'], caption: method, text: `->${method}(|)`, hint: `PDO::${method}()`, flags: KEEP_CASE });
  for (const method of php.methods.PDOStatement.filter((m) => !m.startsWith('__')))
    writer.entry({ menu: 'Database', path: ['PDOStatement'], caption: method, text: `->${method}(|)`, hint: `PDOStatement::${method}()`, flags: KEEP_CASE });
  for (const name of mysqliFunctions) functionEntry('Database', ['mysqli'], name);
  writer.inserterMenu();
  return writer.toString();
}
