/* pages.rexx: counts the links of the HTML pages named on the
   command line and reports the totals. */
parse arg files
if files = '' then do
  say "usage: pages file.html ..."
  exit 1
end

total = 0
do i = 1 to words(files)
  file = word(files, i)
  links = 0
  do while lines(file) > 0
    line = linein(file)
    links = links + countstr('href=', translate(line, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'))
  end
  call stream file, 'C', 'CLOSE'
  say left(file, 30) right(links, 5)   -- one line per page
  total = total + links
end

SAY 'Total:' total 'links in' words(files) "page(s), it''s done."
SAY 'Average:' format(total / words(files), , 2) 'of' 2.5e3 'isn''t bad'
return 0
